#!/usr/bin/env bash
# Installs what is missing, builds the game (release) and starts it. Options are passed
# on to the game (see ./play.sh --help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/src/pocket-ronin "$@"
