#!/usr/bin/env bash
# Starts a score service beside the game for this machine's own leaderboard, so that a
# fresh install shows the player's scores with no set-up. Prints the service's process id
# when it started one (the caller stops it when the game ends), nothing otherwise.
#
#   tools/local-scores.sh DATA_DIR SERVICE_BINARY [GAME_BINARY]
#
# With GAME_BINARY the service replays the runs the game sends with that same program, so
# that the player's own runs show as verified on the board.
#
# It does nothing when the player's settings name a service of their own
# (leaderboard.webURL in DATA_DIR/settings.json) or when something already listens where
# the game looks. The board is made once, in DATA_DIR/scores.db; its codes go into
# DATA_DIR/local-board.json (readable by the player only), which the game reads before the
# player's own settings. POCKET_LOCAL_SCORES_PORT picks another port (tests).
set -euo pipefail
data_dir="$1"
service="$2"
game="${3:-}"
port="${POCKET_LOCAL_SCORES_PORT:-8631}"

[ -x "$service" ] || exit 0
if [ -f "$data_dir/settings.json" ] && grep -q '"webURL"' "$data_dir/settings.json"; then exit 0; fi
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
if listening; then exit 0; fi

mkdir -p "$data_dir"
board="$data_dir/local-board.json"
db="$data_dir/scores.db"
if [ ! -s "$board" ] || ! grep -q '"privateCode"' "$board"; then
    codes="$("$service" new-board --db "$db")" || exit 0
    private_code="$(printf '%s\n' "$codes" | sed -n 's/^private code: *//p')"
    public_code="$(printf '%s\n' "$codes" | sed -n 's/^public code: *//p')"
    [ -n "$private_code" ] && [ -n "$public_code" ] || exit 0
    (
        umask 077
        printf '{"leaderboard": {"webURL": "http://127.0.0.1:%s/lb/", "privateCode": "%s", "publicCode": "%s"}}\n' \
            "$port" "$private_code" "$public_code" >"$board.part"
        mv "$board.part" "$board"
    )
fi

replays=()
if [ -n "$game" ] && [ -x "$game" ]; then
    # One replay at a time: the machine is the player's, and the game is running on it.
    replays=(--verify-with "$(cd "$(dirname "$game")" && pwd)/$(basename "$game")" --verify-workers 1)
fi
"$service" --listen "127.0.0.1:$port" --db "$db" --log "$data_dir/scores-access.log" "${replays[@]}" \
    >/dev/null 2>&1 </dev/null &
pid=$!
# Ready before the game's first request; a service that cannot start leaves the game
# without a leaderboard, nothing worse.
for _ in $(seq 50); do
    if listening; then
        echo "$pid"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || exit 0
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
