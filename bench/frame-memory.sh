#!/bin/bash
# Whether memory stays flat over a long headless run of the bench/game-content scene:
# qo-game's peak resident memory after 1,000 and after 10,000 frames. Frames that were
# queued faster than they are drawn would show as growth between the two.
#
# Usage: bench/frame-memory.sh [BUILD]   (default build; needs qo-game and game-bench-content)
set -euo pipefail

BUILD=${1:-build}
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT
export XDG_DATA_HOME=$saves

for frames in 1000 10000; do
  out=$(/usr/bin/time -f 'TIME %M' "$BUILD/source/qo-game" --data "$BUILD/bench/game-bench" \
    --headless --frames "$frames" 2>&1)
  rate=$(printf '%s\n' "$out" | grep 'frames per second' | tail -1)
  peak=$(printf '%s\n' "$out" | awk '$1 == "TIME" { print $2 }')
  echo "$frames frames: peak resident memory $((peak / 1024)) MB ($rate)"
done
