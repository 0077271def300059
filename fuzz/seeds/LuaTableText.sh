#!/bin/bash
# Seeds for the table text reader: texts in the form the writer gives, old and new.
set -euo pipefail
out=$1
printf 'sound = true\nscore = 1e+06\nstars = {\n    3,2,0\n}\nbest = {\n    ["12"] = 1200,\n    name = "ab",\n\n}\n' >"$out/save"
printf 'n = {\n    1,2,    x = 3,\n    [5] = "a\\nb\\\\\\"",\n    [true] = 1e999,\n\n}\n' >"$out/nested"
printf 'level = {\n    world = {\n        box1 = {\n            x = 1.5,\n            y = -2,\n\n        },\n\n    },\n\n}\n' >"$out/level"
printf 'a = 1\nb = a + 1\n' >"$out/statements"
# Tables shared by each next one twice: the text read is short, the text written doubles per line.
{ printf 'a0 = {}\n'; for i in $(seq 24); do printf 'a%d = {a%d, a%d}\n' "$i" $((i - 1)) $((i - 1)); done; } >"$out/shared-subtables"
