#!/usr/bin/env bash
# The installed game runs wherever its folder is moved: installs the build into a
# temporary folder, moves that folder, and from there checks every scene and plays a few
# headless frames. Also fails when the install carries a source file of the data, or when
# the program still names the source or build tree (not asked of a sanitized build: the
# sanitizers keep the source files' names for their reports).
#   tests/package/installed-game.sh BUILD_DIR SOURCE_DIR [SANITIZED]
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
sanitized="${3:-OFF}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/installed" --strip >/dev/null
mv "$work/installed" "$work/moved"
game="$work/moved/pocket-ronin"
status=0

# Only run-time files: no art or sound sources, no notes, licences kept.
sources="$(cd "$work/moved" && find . -type f \( -name '*.md' -o -name '*.sfx' -o -name '*.pattern' \
    -o -name '*.palette' -o -name '*.glyphs' -o \( -name '*.txt' ! -name 'LICENSE*' \) \) | sort)"
if [ -n "$sources" ]; then
    echo "source files in the install:"; echo "$sources"; status=1
fi
[ -n "$(find "$work/moved/assets/fonts" -name 'LICENSE*')" ] || { echo "the font's licence is missing"; status=1; }
if [ "$sanitized" != "ON" ]; then
    for tree in "$source" "$build"; do
        if grep -qF "$tree" "$game"; then echo "the program names $tree"; status=1; fi
    done
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$work"
if ! out="$("$game" --check --data-dir "$work/data" 2>&1)"; then
    echo "--check from the moved folder failed:"; echo "$out"; status=1
fi
if ! "$game" --headless --frames 10 --data-dir "$work/data" --screenshot "10:$work/title.png" >"$work/run.txt" 2>&1 \
    || [ ! -s "$work/title.png" ]; then
    echo "a headless run from the moved folder failed:"; cat "$work/run.txt" "$work/data/pocket-ronin.log"; status=1
fi
grep -q "scene 'Title' loaded" "$work/data/pocket-ronin.log" || { echo "the title was not loaded"; status=1; }
exit "$status"
