#!/bin/bash
# Frame rate, CPU time a frame, start-up and peak memory of the bench/game-content scene
# (500 falling boxes drawn as turned sprites, 1024x768, headless) in qo-game, against the
# bare limit of the same machine (bare_scene_bench: Box2D and one GL ES draw), and against
# the qo-game of an earlier build when one is given. Engine and bare loop do the same work:
# the same world stepped alike, the same window, and the same pixels, each box the game
# art's 24-pixel wood sprite (20 pixels a metre and the skin it is drawn over); what the
# ratio shows is the engine's own cost. The programs run alternated, round after round,
# each round led by the next of them, pinned to two cores (taskset -c 0,1,
# LP_NUM_THREADS=2) and unpinned, so that a machine loaded by other work weighs on all of
# them alike; medians are printed.
#
# Usage: bench/frame-rate.sh [BUILD [BASE_BUILD [ROUNDS]]]
#   BUILD       the build to measure (default build); needs the targets qo-game,
#               game-bench-content and bare_scene_bench
#   BASE_BUILD  an earlier build to compare with (its source/qo-game and bench/game-bench);
#               "" for none
#   ROUNDS      rounds of each program and mode (default 5)
# FRAMES (default 600) sets the frames of a run.
set -euo pipefail

BUILD=${1:-build}
BASE=${2:-}
ROUNDS=${3:-5}
FRAMES=${FRAMES:-600}
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
saves=$(mktemp -d)
results=$(mktemp)
trap 'rm -rf "$saves" "$results"' EXIT
export XDG_DATA_HOME=$saves


# run LABEL MODE FRAMES COMMAND...: one run, recorded as
# "LABEL MODE FRAMES fps wall-seconds cpu-seconds peak-rss-kb"
run() {
  local label=$1 mode=$2 frames=$3
  shift 3
  local pin=()
  if [ "$mode" = pinned ]; then
    pin=(taskset -c 0,1 env LP_NUM_THREADS=2)
  fi
  local out
  if ! out=$(/usr/bin/time -f 'TIME %e %U %S %M' "${pin[@]}" "$@" 2>&1); then
    printf 'failed: %s\n%s\n' "$*" "$out" >&2
    exit 1
  fi
  local fps
  fps=$(printf '%s\n' "$out" | sed -n 's/.*: \([0-9.]*\) frames per second.*/\1/p' | tail -1)
  printf '%s\n' "$out" | awk -v l="$label" -v m="$mode" -v f="$frames" -v fps="${fps:-0}" \
    '$1 == "TIME" { printf "%s %s %s %s %s %s %s\n", l, m, f, fps, $2, $3 + $4, $5 }' >> "$results"
}

programs=(engine bare)
[ -n "$BASE" ] && programs+=(base)

for round in $(seq "$ROUNDS"); do
  # Each round starts with the next program (with two, the order flips every round), so
  # that none always runs first, after the pause between rounds, or after the same other.
  first=$(( (round - 1) % ${#programs[@]} ))
  order=("${programs[@]:first}" "${programs[@]:0:first}")
  for mode in pinned unpinned; do
    for p in "${order[@]}"; do
      case $p in
        engine) cmd=("$BUILD/source/qo-game" --data "$BUILD/bench/game-bench" --headless --frames) ;;
        base)   cmd=("$BASE/source/qo-game" --data "$BASE/bench/game-bench" --headless --frames) ;;
        bare)   cmd=("$BUILD/bench/bare_scene_bench" --frames) ;;
      esac
      run "$p" "$mode" "$FRAMES" "${cmd[@]}" "$FRAMES"
      run "$p" "$mode" 1 "${cmd[@]}" 1
    done
  done
  echo "round $round of $ROUNDS done, load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
done

echo "machine: $(nproc) cores, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v frames="$FRAMES" '
function median(key,   n, i, j, t, a) {
  n = split(values[key], a, " ")
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function add(key, v) { values[key] = values[key] " " v }
{
  # label mode frames fps wall cpu rss
  if ($3 == frames) { add($1 SUBSEP $2 SUBSEP "fps", $4); add($1 SUBSEP $2 SUBSEP "cpu", $6); add($1 SUBSEP $2 SUBSEP "rss", $7) }
  else { add($1 SUBSEP $2 SUBSEP "start", $5); add($1 SUBSEP $2 SUBSEP "cpu1", $6) }
  seen[$1] = 1
}
END {
  split("engine base bare", order, " ")
  split("pinned unpinned", modes, " ")
  printf "%-8s %-9s %8s %14s %12s %10s\n", "program", "mode", "fps", "cpu ms/frame", "start-up ms", "peak MB"
  for (m = 1; m <= 2; m++) for (o = 1; o <= 3; o++) {
    p = order[o]; mode = modes[m]
    if (!(p in seen)) continue
    fps[p, mode] = median(p SUBSEP mode SUBSEP "fps")
    # the CPU of a one-frame run is start-up and shut-down; the rest is the frames
    cpf[p, mode] = (median(p SUBSEP mode SUBSEP "cpu") - median(p SUBSEP mode SUBSEP "cpu1")) * 1000 / (frames - 1)
    printf "%-8s %-9s %8.1f %14.2f %12.0f %10.1f\n", p, mode, fps[p, mode], cpf[p, mode],
      median(p SUBSEP mode SUBSEP "start") * 1000, median(p SUBSEP mode SUBSEP "rss") / 1024
  }
  for (m = 1; m <= 2; m++) {
    mode = modes[m]
    printf "%s: engine/bare frame rate %.2f, CPU a frame %.2fx", mode, fps["engine", mode] / fps["bare", mode], cpf["engine", mode] / cpf["bare", mode]
    if ("base" in seen) printf "; engine after/before frame rate %.2f", fps["engine", mode] / fps["base", mode]
    printf "\n"
  }
}' "$results"
