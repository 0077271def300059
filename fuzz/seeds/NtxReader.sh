#!/bin/bash
# Seeds for the NTX reader: the generated fixtures of its kind, good and malformed.
set -euo pipefail
out=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$(dirname "$0")/../../tools/make_image_fixtures.py" "$tmp"
cp "$tmp"/*.ntx "$out"/
