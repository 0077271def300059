#!/bin/bash
# Seeds for the Huffman decoder: the packed bodies of the generated NTX fixtures (past their
# 14-byte header and 4-byte value count) and a few hand-made streams.
set -euo pipefail
out=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$(dirname "$0")/../../tools/make_image_fixtures.py" "$tmp"
for f in "$tmp"/ntx_packed*.ntx; do
  tail -c +19 "$f" >"$out/$(basename "$f" .ntx)"
done
printf '\x01\x01\x02\x00\x07\x00\x09\x00\x03\x00\x00\x00\x06' >"$out/two_symbols"
printf '\x02\x01\x01\x00\x02\x02\x00\x05\x00\x03\x00\x04\x00\x05\x00\x00\x00\x0d' >"$out/three_symbols"
printf '\x01\x00\x01\x00\x2a\x00\x08\x00\x00\x00\x00' >"$out/length_zero"
