#!/usr/bin/env bash
# A long stretch of endless play, headless and as fast as the machine goes, to see that
# nothing builds up: a bot with random keys plays the three arenas in turn (each for a
# stretch, reached through the menus as a player would), and whenever a run ends it presses
# the end screen's Restart. Game time is fixed at 1/60 s a frame, so an hour is 216,000
# frames whatever the machine. The bot is an input script made up front (a seeded random
# walk), so the game needs no mode of its own for it.
#
# While it runs, the process's resident size (and its peak), the frame it has reached and
# the log's size are sampled every second; one line per minute of game time is printed.
# At the end it checks that the resident size after the first minute stays within 5% of
# that minute's, that the log files stay within their cap, that the program ended well and
# that no sanitizer spoke; the exit code is 1 if any of that failed.
#
#   tools/soak.sh [--minutes N | --seconds N] [--program PATH] [--out DIR] [--seed N]
#                 [--stretch SECONDS] [--tolerance PERCENT]
#
#   --minutes N      game time to play (default 60); --seconds N for shorter runs
#   --program PATH   the game to run (default build/release/src/pocket-ronin); a sanitizer
#                    build (build/test/src/pocket-ronin) reports into the output folder
#   --out DIR        where the script, the data folder, the log and the curve go
#                    (default: a new folder under /tmp)
#   --seed N         the bot's and the game's random seed (default 1)
#   --stretch S      seconds of game time in one arena before going on to the next
#                    (default 240, or a third of the run when that is shorter)
#   --tolerance P    how far the resident size may move after the first minute (default 5)
#   --curve DIR      only print the curve and the verdict of an earlier run's output folder
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=3600
program="$root/build/release/src/pocket-ronin"
out=""
seed=1
stretch=""
tolerance=5
curve_only=""

while [ $# -gt 0 ]; do
    case "$1" in
        --minutes) seconds=$(($2 * 60)); shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --program) program="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --seed) seed="$2"; shift 2 ;;
        --stretch) stretch="$2"; shift 2 ;;
        --tolerance) tolerance="$2"; shift 2 ;;
        --curve) curve_only="$2"; shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "soak: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
done
# ---- the curve and the verdict, from the samples in $1: one line per minute of game time.
curve() {
    local out="$1" samples="$1/samples.txt"
    max_log=$(awk '/"maxFileBytes"/ {gsub(/[^0-9]/, ""); print; exit}' "$root/assets/config/settings.json" 2>/dev/null || true)
    [ -n "$max_log" ] || max_log=1048576
    echo
    echo " minute     frame   real s   RSS MB  peak MB   log KB"
    awk -v tol="$tolerance" -v maxlog=$((2 * max_log)) -v out="$out/verdict.txt" '
    { frame = $1; rss = $2; hwm = $3; size = $4; real = $5
      m = int(frame / 3600)
      if (m > shown) {
          for (k = shown + 1; k <= m; k++) printf "%7d %9d %8d %8.1f %8.1f %8.1f\n", k, frame, real, rss / 1024, hwm / 1024, size / 1024
          shown = m
          if (m == 1) base = rss
          if (m > 1) { if (rss > hi || hi == "") hi = rss; if (rss < lo || lo == "") lo = rss }
      }
      if (size > biggest) biggest = size
      lastrss = rss; lastframe = frame
    }
    END {
        ok = 1
        if (base == "") { print "soak: not even a minute of game time was played" > out; exit }
        if (hi == "") { hi = base; lo = base }
        up = (hi - base) * 100 / base; down = (base - lo) * 100 / base
        printf "resident size after minute 1: %.1f to %.1f MB against %.1f MB at minute 1 (%+.1f%% / %+.1f%%)\n", lo / 1024, hi / 1024, base / 1024, up, -down > out
        if (up > tol || down > tol) { printf "FAIL: the resident size moved more than %s%%\n", tol > out; ok = 0 }
        printf "largest log (both files): %.1f KB (cap %.1f KB)\n", biggest / 1024, maxlog / 1024 > out
        if (biggest > maxlog) { print "FAIL: the log outgrew its cap" > out; ok = 0 }
        if (ok) print "ok" > out
    }' "$samples"
    cat "$out/verdict.txt"
}

if [ -n "$curve_only" ]; then
    [ -s "$curve_only/samples.txt" ] || { echo "soak: no samples in $curve_only" >&2; exit 2; }
    curve "$curve_only"
    grep -qx ok "$curve_only/verdict.txt"
    exit
fi

case "$seconds" in ''|*[!0-9]*) echo "soak: the duration must be a whole number" >&2; exit 2 ;; esac
if [ "$seconds" -lt 60 ]; then echo "soak: play at least a minute (the first minute is the baseline)" >&2; exit 2; fi
[ -x "$program" ] || { echo "soak: no program at $program (build it first)" >&2; exit 2; }
if [ -z "$stretch" ]; then
    stretch=240
    if [ $((seconds / 3)) -lt "$stretch" ]; then stretch=$((seconds / 3)); fi
fi
[ -n "$out" ] || out="$(mktemp -d /tmp/pocket-soak-XXXXXX)"
mkdir -p "$out/data"
frames=$((seconds * 60))
script="$out/soak.script"
log="$out/data/pocket-ronin.log"

# ---- the bot
# A tour of the three arenas in the first minute, then stretches of each in turn. Each stretch: leave wherever the last one ended (the pause menu's way home; presses of
# buttons that are not there only cost a warning in the log), the title's Start on the
# first, then the main menu's Endless and the arena's button. Then random play: a direction
# held for a while (or none), jumps, slides, shots, throws and weapon changes at random, and
# the end screen's Restart pressed every two seconds (it does nothing while the run goes on:
# the end screen is not there yet).
awk -v frames="$frames" -v stretch=$((stretch * 60)) -v seed="$seed" '
function ev(f, text) { if (f < frames) printf "%d %s\n", f, text }
BEGIN {
    srand(seed)
    print "# The soak bot: three arenas in turn, random keys, Restart after every run."
    split("Courtyard Bamboo Rooftops", arena, " ")
    n = 0
    # The first minute tours the three arenas, 20 s each, so that everything loaded once
    # (their maps, art and sounds) is in before the minute the rest is measured against.
    for (start = 0; start < frames; start = end) {
        span = n < 3 ? 1200 : stretch
        a = arena[n % 3 + 1]
        printf "# stretch %d: %s\n", n + 1, a
        if (n > 0) {
            ev(start, "key up a"); ev(start, "key up d"); ev(start, "key up left shift")
            ev(start + 1, "press Hud/PauseButton")
            ev(start + 10, "press Pause/PauseScreen/Menu")
            ev(start + 20, "press Pause/ConfirmMenu/Yes")
        } else {
            ev(start + 20, "press TitleUi/Start")
        }
        ev(start + 60, "press Menu/Panel/Endless")
        ev(start + 80, "press Arenas/" a)
        end = start + span
        f = start + 120
        held = ""
        while (f < end - 30) {
            r = rand()
            if (r < 0.35) {
                # a direction, held for half a second to three seconds
                k = rand() < 0.5 ? "a" : "d"
                if (held != "" && held != k) ev(f, "key up " held)
                if (held != k) ev(f, "key down " k)
                held = k
            } else if (r < 0.45) {
                if (held != "") ev(f, "key up " held)
                held = ""
            } else if (r < 0.65) {
                ev(f, "key down w"); ev(f + 2, "key up w")
            } else if (r < 0.85) {
                ev(f, "key down space"); ev(f + 2, "key up space")
            } else if (r < 0.92) {
                ev(f, "key down left shift"); ev(f + 20, "key up left shift")
            } else if (r < 0.97) {
                ev(f, "key down e"); ev(f + 2, "key up e")
            } else {
                ev(f, "key down q"); ev(f + 2, "key up q")
            }
            step = 10 + int(rand() * 80)
            # Restart every two seconds of game time, on the frames between.
            for (p = f - f % 120 + 120; p < f + step && p < end - 30; p += 120) ev(p + 5, "press EndScreen/Panel/Restart")
            f += step
        }
        if (held != "") ev(end - 20, "key up " held)
        n++
    }
}' >"$script.part"
# The events in frame order (the stretches' leaving presses fall among the last keys).
{ grep '^#' "$script.part"; grep -v '^#' "$script.part" | sort -s -n -k1,1; } >"$script"
rm -f "$script.part"

# ---- the run, sampled
# Ten seconds of game time past the end, so the last minute is sampled too.
sanitizer="$out/sanitizer"
rm -f "$sanitizer".* "$log" "$log.1"
echo "soak: $seconds s of game time ($frames frames), arenas in turn every $stretch s, seed $seed"
echo "soak: $program"
echo "soak: output in $out"
start_time=$(date +%s)
ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}log_path=$sanitizer" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-}${UBSAN_OPTIONS:+:}print_stacktrace=1:log_path=$sanitizer" \
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$program" --headless --dt 0.0166667 --frames $((frames + 600)) --seed "$seed" --data-dir "$out/data" \
    --log "$log" --script "$script" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!

samples="$out/samples.txt"
: >"$samples"
frame=0
while kill -0 "$pid" 2>/dev/null; do
    status="/proc/$pid/status"
    rss=$(awk '/^VmRSS:/ {print $2}' "$status" 2>/dev/null || true)
    hwm=$(awk '/^VmHWM:/ {print $2}' "$status" 2>/dev/null || true)
    # The frame is the first word of the log's last whole line (the last one may be half
    # written).
    last=$(tail -c 1024 "$log" 2>/dev/null | tail -n 2 | head -n 1 | awk '{print $1}' || true)
    case "$last" in ''|*[!0-9]*) ;; *) frame=$last ;; esac
    size=0
    for f in "$log" "$log.1"; do [ -f "$f" ] && size=$((size + $(stat -c %s "$f"))); done
    [ -n "$rss" ] && echo "$frame $rss $hwm $size $(($(date +%s) - start_time))" >>"$samples"
    sleep 1
done
set +e
wait "$pid"
code=$?
set -e
elapsed=$(($(date +%s) - start_time))

curve "$out"
failed=0
grep -qx ok "$out/verdict.txt" || failed=1
echo "program ended with $code after $elapsed s of real time"
[ "$code" -eq 0 ] || { echo "FAIL: the program did not end well (see $out/stderr.txt)"; failed=1; }
if ls "$sanitizer".* >/dev/null 2>&1 || grep -qE "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:" "$out/stderr.txt"; then
    echo "FAIL: a sanitizer reported (see $out/sanitizer.* and $out/stderr.txt)"
    failed=1
else
    echo "no sanitizer report"
fi
exit "$failed"
