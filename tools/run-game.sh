#!/bin/bash
# Runs the main program from the given build folder (default: build), passing on the
# remaining arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/source/qo-game
[ -x "$program" ] || { echo "run-game: $program is missing; build it first (make run)" >&2; exit 1; }
exec "$program" "${@:2}"
