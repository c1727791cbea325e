#!/usr/bin/env bash
# Runs the fuzz targets of the fuzz preset (build them first:
#   cmake --preset fuzz && cmake --build --preset fuzz).
#
#   fuzz/run.sh [--seconds N] [--runs N] [--jobs N] [TARGET...] [-- LIBFUZZER-OPTIONS...]
#
# Each target starts from seeds made afresh from the game's own data (assets/, the test
# fixtures, fuzz/seeds/) and from what earlier runs kept in build/fuzz/corpus/TARGET.
# --seconds: time per target (default 8); --runs: stop each after this many executions
# instead; --jobs: processes per target (libFuzzer's -fork, default 1). Every target by
# default. A crash, a sanitizer report or a leak leaves its input in build/fuzz/crashes/
# and makes the script fail; replay one with build/fuzz/fuzz/TARGET FILE.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=8
runs=""
jobs=1
targets=()
extra=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -*) echo "fuzz/run.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(fuzz-scene fuzz-template fuzz-settings fuzz-map fuzz-script fuzz-scores-reply fuzz-name-escape fuzz-record)
((${#targets[@]})) || targets=("${all[@]}")

build=build/fuzz
bin="$build/fuzz"
# Larger inputs take longer each and add little that smaller ones do not: the biggest
# maps and scenes are left out of the seeds, and no input grows past this.
max_len=65536

# Fresh seeds for one target in $build/seeds/TARGET.
make_seeds() {
  local target="$1" out="$build/seeds/$1" f n=0
  rm -rf "$out"
  mkdir -p "$out"
  small() { [[ $(stat -c %s "$1") -le $max_len ]]; }
  case "$target" in
    fuzz-scene)
      for f in assets/scenes/*.json; do
        [[ $(basename "$f") == build.json ]] || ! small "$f" || cp "$f" "$out/"
      done ;;
    fuzz-template)
      for f in assets/templates/*.json; do small "$f" && cp "$f" "$out/"; done ;;
    fuzz-settings)
      # The installation's settings alone, then with a player's file over them.
      cp assets/config/settings.json "$out/installed"
      { cat assets/config/settings.json; printf '\0{"physics": {"step": 0.01}}'; } > "$out/installed-and-player" ;;
    fuzz-map)
      # A map, NUL, its tile set, which the fuzz target holds as maps/fuzz.tsj.
      for f in assets/maps/*.tmj tests/fixtures/maps/*.tmj; do
        small "$f" || continue
        local source
        source="$(grep -o '"source": *"[^"]*\.tsj"' "$f" | head -1 | sed 's/.*"\([^"]*\)"$/\1/')"
        n=$((n + 1))
        if [[ -n "$source" && -f "$(dirname "$f")/$source" ]]; then
          { sed "s|\"source\": *\"$source\"|\"source\": \"fuzz.tsj\"|" "$f"; printf '\0'; cat "$(dirname "$f")/$source"; } \
            > "$out/$n-$(basename "$f")"
        else
          cp "$f" "$out/$n-$(basename "$f")"
        fi
      done ;;
    fuzz-script)
      for f in tests/fixtures/*/*.script; do cp "$f" "$out/$(basename "$(dirname "$f")")-$(basename "$f")"; done ;;
    fuzz-record)
      # The records in fuzz/seeds, and each script behind a header that fits.
      for f in tests/fixtures/*/*.script; do
        { printf '# pocket-ronin record 1\n# version 0.1\n# data ab\n# seed 1\n# dt 0.016666668\n'
          printf '# scene Endless\n# frames 216000\n# start Ammo=10 Guns=3,4\n# claimed 3\n'
          cat "$f"; } > "$out/$(basename "$(dirname "$f")")-$(basename "$f")"
      done ;;
  esac
  if [[ -d fuzz/seeds/$target ]]; then cp fuzz/seeds/"$target"/* "$out/"; fi
}

dict_for() {
  case "$1" in
    fuzz-scene|fuzz-template|fuzz-settings|fuzz-map) echo "-dict=fuzz/json.dict" ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed=()
mkdir -p "$build/crashes" "$build/logs"
for target in "${targets[@]}"; do
  [[ -x "$bin/$target" ]] || { echo "fuzz/run.sh: no $bin/$target (build the fuzz preset first)" >&2; exit 2; }
  make_seeds "$target"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  limit=(-max_total_time="$seconds")
  [[ -z "$runs" ]] || limit=(-runs="$runs")
  parallel=()
  ((jobs <= 1)) || parallel=(-fork="$jobs")
  log="$build/logs/$target.log"
  echo "== $target: ${runs:+$runs runs}${runs:-$seconds s}, $jobs process(es); log $log"
  # shellcheck disable=SC2046
  if "$bin/$target" "$corpus" "$build/seeds/$target" "${limit[@]}" "${parallel[@]}" -max_len="$max_len" \
      -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
      $(dict_for "$target") ${extra[@]+"${extra[@]}"} >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+.*DONE' "$log" | tail -4 || true
  else
    failed+=("$target")
    echo "== $target FAILED:" >&2
    grep -E -A30 'ERROR: |runtime error|==[0-9]+==|Test unit written' "$log" | head -60 >&2 || tail -40 "$log" >&2
  fi
done
if ((${#failed[@]})); then
  echo "fuzz/run.sh: findings in: ${failed[*]} (inputs in $build/crashes/)" >&2
  exit 1
fi
echo "fuzz/run.sh: no findings"
