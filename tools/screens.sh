#!/usr/bin/env bash
# Screenshots of every scene of the game, and of the overlays a player meets on the way
# (the first run's tutorial and name entry, the pause panel, the end of a run), at several
# screen sizes, headless; then one contact sheet a size, to look at side by side.
#
#   tools/screens.sh [--program PATH] [--out DIR] [--sizes "WxH ..."] [SCENE...]
#
#   --program PATH   the game (default build/release/src/pocket-ronin)
#   --out DIR        where the pictures go (default /tmp/pocket-screens): DIR/WxH/NAME.png,
#                    and DIR/sheet-WxH.png
#   --sizes "..."    the screen sizes (default: 1280x720 1920x1080 2400x1080 1024x768)
#   SCENE...         only these scenes (default: every scene in assets/scenes, and the overlays)
#
# The scenes are shown to a returning player (a profile made by playing
# tests/fixtures/play/NewPlayer.script once); the overlays use keys only, so that the same
# input works at every size. Each run has a fixed seed (5) and frame time, so two runs of the
# script make the same pictures.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
program="$root/build/release/src/pocket-ronin"
out=/tmp/pocket-screens
sizes="1280x720 1920x1080 2400x1080 1024x768"
only=()
while [ $# -gt 0 ]; do
    case "$1" in
        --program) program="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --sizes) sizes="$2"; shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        -*) echo "screens: unknown option $1 (see --help)" >&2; exit 2 ;;
        *) only+=("$1"); shift ;;
    esac
done
[ -x "$program" ] || { echo "screens: no program at $program (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A key pressed at frame N: a line down at N and up two frames later.
press() { printf '%s key down %s\n%s key up %s\n' "$1" "$2" "$(($1 + 2))" "$2"; }

# The overlays: NAME SCENE FRAME PROFILE SCRIPT-LINES ("fresh" profile: a first run).
overlay_script() {
    case "$1" in
        tutorial) ;;
        name-entry) press 30 return; press 50 return; press 70 return ;;
        pause) press 120 escape ;;
        fallen) grep -v '^#' "$root/tests/fixtures/play/EndlessRun.script" ;;
    esac
}
overlays=("tutorial Home 40 fresh" "name-entry Home 110 fresh" "pause Endless 150 returning"
          "fallen Endless 2760 fresh")

scenes=()
for f in "$root"/assets/scenes/*.json; do
    name="$(basename "$f" .json)"
    [ "$name" = build ] || scenes+=("$name")
done
wanted() {
    [ ${#only[@]} -eq 0 ] && return 0
    local s
    for s in "${only[@]}"; do [ "$s" = "$1" ] && return 0; done
    return 1
}

# One run: the picture of FRAME of SCENE at W x H into FILE, from a copy of PROFILE.
shoot() {
    local size="$1" scene="$2" frame="$3" profile="$4" script="$5" file="$6"
    local w="${size%x*}" h="${size#*x}" data="$work/data-$size-$(basename "$file" .png)"
    rm -rf "$data"
    if [ "$profile" = returning ]; then cp -r "$work/returning" "$data"; else mkdir -p "$data"; fi
    # The physics and waypoint demos show their shapes and routes with the debug lines a
    # window draws, which captures leave out unless told.
    local debug=false
    case "$scene" in PhysicsDemo | WaypointDemo) debug=true ;; esac
    printf '{"draw": {"headlessWidth": %s, "headlessHeight": %s, "debugLinesInCaptures": %s}}\n' \
        "$w" "$h" "$debug" >"$data/settings.json"
    local args=(--headless --dt 0.0166667 --seed 5 --scene "$scene" --frames $((frame + 2))
                --data-dir "$data" --screenshot "$frame:$file")
    [ -s "$script" ] && args+=(--script "$script")
    if ! "$program" "${args[@]}" >"$data.out" 2>&1; then
        echo "screens: $scene at $size failed:" >&2
        tail -n 5 "$data.out" >&2
        return 1
    fi
}

# The returning player's profile, made once at the script's own size.
mkdir -p "$work/returning"
printf '{"draw": {"headlessWidth": 1280, "headlessHeight": 720}}\n' >"$work/returning/settings.json"
"$program" --headless --dt 0.0166667 --seed 7 --scene Title --frames 1930 --data-dir "$work/returning" \
    --script "$root/tests/fixtures/play/NewPlayer.script" >/dev/null 2>&1 ||
    { echo "screens: the returning player's profile could not be made" >&2; exit 1; }
rm -f "$work/returning/settings.json" "$work/returning/"*.log "$work/returning/"*.log.1
rm -rf "$work/returning/runs"

failed=0
for size in $sizes; do
    mkdir -p "$out/$size"
    shots=()
    for scene in "${scenes[@]}"; do
        wanted "$scene" || continue
        if shoot "$size" "$scene" 60 returning /dev/null "$out/$size/$scene.png"; then
            shots+=("$out/$size/$scene.png")
        else
            failed=1
        fi
    done
    for o in "${overlays[@]}"; do
        read -r name scene frame profile <<<"$o"
        wanted "$name" || continue
        overlay_script "$name" >"$work/$name.script"
        if shoot "$size" "$scene" "$frame" "$profile" "$work/$name.script" "$out/$size/$name.png"; then
            shots+=("$out/$size/$name.png")
        else
            failed=1
        fi
    done
    if [ ${#shots[@]} -gt 0 ] && command -v montage >/dev/null; then
        # Labelled with the file names when ImageMagick finds a font for them.
        label=()
        font="$(fc-match -f '%{file}' sans 2>/dev/null || true)"
        [ -f "$font" ] && label=(-font "$font" -pointsize 14 -fill white -label '%t')
        montage "${label[@]}" "${shots[@]}" -tile 4x -geometry 640x360+4+4 -background '#222' \
            "$out/sheet-$size.png" || echo "screens: no contact sheet for $size" >&2
    fi
    echo "screens: $size: ${#shots[@]} pictures in $out/$size"
done
exit "$failed"
