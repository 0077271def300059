#!/bin/bash
# Writes the image readers' regression inputs of tools/make_image_fixtures.py (files whose
# headers declare huge surfaces, and others that once made a reader fail) into the image
# fuzz targets' regression folders, where the plain test suite replays them and
# tools/fuzz.sh seeds with them.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 tools/make_image_fixtures.py "$tmp" --huge-only
for kind in bmp:BmpReader ntx:NtxReader png:PngReader pvr:PvrReader tga:TgaReader; do
  ext=${kind%%:*}
  target=fuzz/regressions/${kind#*:}
  mkdir -p "$target"
  cp "$tmp"/*."$ext" "$target"/
done
