#!/bin/bash
# The demo game in a window on a virtual display, whose software-rendered swaps wait for
# no refresh: the frame rate it keeps (the display's 60 a second, not as fast as it can)
# and the share of a core it takes. Its own X server, 1024x768 unless SCREEN says otherwise.
#
# Usage: bench/window-pace.sh [BUILD] [FRAMES]   (default build and 300 frames; needs qo-game
# and game-content)
set -euo pipefail

BUILD=${1:-build}
FRAMES=${2:-300}
SCREEN=${SCREEN:-1024x768x24}
export ALSOFT_DRIVERS=null
saves=$(mktemp -d)
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "$SCREEN" -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$saves"' EXIT
read -r -u "$fd" display
export DISPLAY=":$display" XDG_DATA_HOME=$saves

out=$(/usr/bin/time -f 'TIME %e %U %S' "$BUILD/source/qo-game" --data "$BUILD/source" --frames "$FRAMES" 2>&1)
rate=$(printf '%s\n' "$out" | grep 'frames per second' | tail -1)
read -r wall user sys < <(printf '%s\n' "$out" | awk '$1 == "TIME" { print $2, $3, $4 }')
cpu=$(awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN { printf "%.0f", 100 * (u + s) / w }')
echo "$rate; the game took ${cpu}% of a core over ${wall} s (start-up included)"
