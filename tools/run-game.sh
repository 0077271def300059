#!/bin/bash
# Runs the main program from the given build folder (default: build), passing on the
# remaining arguments. With no display and no arguments it plays the demo replay
# headless and writes the last frame to BUILD/run.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/source/qo-game
[ -x "$program" ] || { echo "run-game: $program is missing; build it first (make run)" >&2; exit 1; }
if [ $# -le 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-game: no display; playing content/replays/level1.replay headless into $build/run.png"
  ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} exec "$program" --headless --replay content/replays/level1.replay --frames 900 --screenshot "$build/run.png"
fi
exec "$program" "${@:2}"
