#!/bin/bash
# Runs the main program from the given build folder.
set -euo pipefail
build=${1:-build}
exec "$build/source/qo-game" "${@:2}"
