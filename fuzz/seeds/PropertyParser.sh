#!/bin/bash
# Seeds for the property-file reader: a few well-formed and broken texts.
set -euo pipefail
out=$1
printf 'name = smoke\nrate = 10 -- per second\n' >"$out/plain"
printf 'a=1;b=2;c = yes\n' >"$out/semicolons"
printf 'key without value\n' >"$out/broken"
