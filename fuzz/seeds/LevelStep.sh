#!/bin/bash
# Seeds for the level steps: the demo's levels (hinges, a weld, a destroy link), a crowded
# level of hinges from tools/make_hostile_levels.py, and small levels of each joint kind.
set -euo pipefail
out=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
cp "$top"/content/levels/*.lua "$out"/
python3 "$top/tools/make_hostile_levels.py" "$out" packed-16
printf "world = { a = { definition = 'wood_1x1', x = 30, y = -0.5 }, b = { definition = 'wood_1x1', x = 33, y = -0.5 } }\njoints = { d = { type = 1, end1 = 'a', end2 = 'b', coordType = 2, x1 = 0.5, y1 = 0, x2 = -0.5, y2 = 0, frequency = 2, dampingRatio = 0.3 } }\n" >"$out/distance"
printf "world = { a = { definition = 'base_2x05', x = 30, y = -3 }, b = { definition = 'wood_2x05', x = 32, y = -3 } }\njoints = { s = { type = 4, end1 = 'a', end2 = 'b', x1 = 1, y1 = 0, worldAxisX = 1, worldAxisY = 0, lowerLimit = 0, upperLimit = 3, motor = true, motorSpeed = 2, maxTorque = 50 } }\n" >"$out/slider"
printf "world = { a = { definition = 'base_05x2', x = 30, y = -5 }, b = { definition = 'rock_2x05', x = 31, y = -4, angle = 0.3 } }\njoints = { h = { type = 3, end1 = 'a', end2 = 'b', x1 = 0, y1 = 1, motor = true, motorSpeed = 1, maxTorque = 20 } }\n" >"$out/motor"
