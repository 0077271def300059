#!/bin/bash
# Seeds for the archive readers: small 7z archives (LZMA, LZMA2, solid, stored, with a
# folder; headers packed, by LZMA or by BCJ2, and plain) and zip archives (stored,
# deflated) made from a few generated files. Plain headers let the fuzzer change the
# header's fields directly.
set -euo pipefail
out=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in/sub"
printf 'return { level = 1 }\n' >"$work/in/a.lua"
: >"$work/in/empty.txt"
seq 1 300 >"$work/in/sub/lines.txt"
cd "$work/in"
for options in "-m0=LZMA" "-m0=LZMA2" "-ms=off" "-mx=0" "-m0=LZMA -mhc=off" "-ms=off -mhc=off"; do
  name=$(echo "$options" | tr -c 'A-Za-z0-9' '_')
  7z a -t7z -bd -y $options "$out/seed$name.7z" . >/dev/null
done
python3 "$top/tools/make_hostile_7z.py" "$out" one-file-plain two-files-plain entries-40-plain header-bcj2-16kb
python3 "$top/tools/zipfixture.py" "$out/seed_stored.zip" stored "$work/in"
python3 "$top/tools/zipfixture.py" "$out/seed_deflated.zip" deflated "$work/in"
# An entry that decodes to more than the capped reader takes.
head -c 100000 /dev/zero >"$work/wide.txt"
(cd "$work" && 7z a -t7z -bd -y -m0=LZMA "$out/seed_wide.7z" wide.txt >/dev/null)
