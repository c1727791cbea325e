#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer on, warnings are errors) and runs every test.
# The exit code is the result.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./tools/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
ctest --preset test -j "$(nproc)" "$@"
