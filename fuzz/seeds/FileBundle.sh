#!/bin/bash
# Seeds for the bundle index: records of name, bundle file, offset and size.
set -euo pipefail
out=$1
printf 'a.png,bundle0.bin,0,100\nb.png,bundle0.bin,100,20\n' >"$out/two_records"
printf 'a.png,,bundle0.bin,,0,5,\n\n' >"$out/empty_fields"
printf 'a.png,bundle0.bin,-4,10\n' >"$out/negative"
printf 'a.png,bundle0.bin,0\n' >"$out/short"
