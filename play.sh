#!/usr/bin/env bash
# Installs what is missing, builds the game (release) and starts it. Options are passed
# on to the game (see ./play.sh --help). Unless the player's settings name a leaderboard
# service of their own, a local one runs beside the game while it plays, replaying the
# runs the game sends with this same build (so that they show as verified).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

# The data folder the game will use: --data-dir, or SDL's preference folder.
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/pocket-ronin"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
        --data-dir) [ $((i + 1)) -lt ${#args[@]} ] && data_dir="${args[i + 1]}" ;;
        --help | -h | --check) exec ./build/release/src/pocket-ronin "$@" ;;
    esac
done

scores_pid="$(tools/local-scores.sh "$data_dir" ./build/release/server/pocket-ronin-scores \
    ./build/release/src/pocket-ronin || true)"
stop_scores() { if [ -n "$scores_pid" ]; then kill "$scores_pid" 2>/dev/null || true; fi; }
trap stop_scores EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
status=0
./build/release/src/pocket-ronin "$@" || status=$?
exit "$status"
