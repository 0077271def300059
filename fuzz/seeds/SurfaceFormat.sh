#!/bin/bash
# Seeds for the surface conversions: a header of destination type, source type,
# palette formats, width, height and mode, then pixel bytes.
set -euo pipefail
out=$1
python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
cases = {
    'etc1-6x5': [3, 33, 0, 6, 5, 1],
    'dxt1-5x6': [7, 26, 0, 5, 6, 1],
    'dxt5-7x3': [6, 28, 0, 7, 3, 1],
    'argb-to-p4': [10, 3, 0, 9, 3, 0],
    'p8-to-half': [36, 11, 0, 4, 4, 1],
}
for name, head in cases.items():
    open('%s/%s' % (out, name), 'wb').write(bytes(head) + bytes((i * 37) & 255 for i in range(96)))
PY
