#!/bin/bash
# Seeds for the container reader: text tables in both forms and a composite set, made by
# the content tool.
set -euo pipefail
out=$1
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'HELLO = Hello\nBYE = Bye\n' >"$work/en.txt"
printf 'HELLO = Hallo\nBYE = Tschuess\n' >"$work/de.txt"
python3 "$tools/qo3d.py" text "$out/text" en_EN="$work/en.txt" de_DE="$work/de.txt"
python3 "$tools/qo3d.py" text "$out/text-headerless" en_EN="$work/en.txt" de_DE="$work/de.txt" --headerless
printf 'box a 0 0\nbox b 30 -10\n' >"$work/compo.txt"
python3 "$tools/qo3d.py" compo "$out/compo" "$work/compo.txt"
