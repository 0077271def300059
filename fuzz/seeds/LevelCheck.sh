#!/bin/bash
# Seeds for the level check: the demo's levels, levels of many blocks from
# tools/make_hostile_levels.py (few enough that the check's pairs are reached), its levels
# whose parts do not go together, and small levels of turned, joined and mistyped objects.
set -euo pipefail
out=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
cp "$top"/content/levels/*.lua "$out"/
python3 "$top/tools/make_hostile_levels.py" "$out" blocks-250-overlapping blocks-300-apart blocks-40-apart packed-64
python3 "$top/tools/make_hostile_levels.py" "$out" joints-self-hinge joints-crossed-sliders joints-ground-rods joints-missing-end \
  joints-shared-name joints-shared-table camera-reversed weather-unknown
printf "world = { a = { definition = 'wood_05x2', x = 0, y = 0 }, b = { definition = 'wood_05x2', x = 1.2, y = 0, angle = 1.5707964 } }\n" >"$out/turned"
printf "world = { a = { definition = 'rock_1x1', x = 0, y = 0 }, b = { definition = 'rock_1x1', x = 0, y = 0 } }\njoints = { w = { type = 2, end1 = 'a', end2 = 'b' } }\n" >"$out/welded"
printf "world = { b1 = { definition = 'marble', x = 1, y = 1 }, [2] = { x = '1' } }\njoints = 4\n" >"$out/mistyped"
# blocks on the ground and on each other, edge to edge and turned, for the advice
printf "world = { t1 = { definition = 'wood_1x1', x = 35, y = -0.5 }, t2 = { definition = 'wood_1x1', x = 35, y = -1.5 }, d = { definition = 'wood_1x1', x = 36.6, y = -0.7, angle = 0.785 } }\n" >"$out/touching"
