#!/bin/bash
# Seeds for the replay reader: a launch, keys and a quit, comments and a bad line.
set -euo pipefail
out=$1
printf '# launch\n0.5 down 512 330\n0.6 up 512 330\n3.0 down 152 618\n3.2 move 120 640\n3.6 up 92 666\n' >"$out/launch"
printf '1 key KEY_BACK down\n1.1 key KEY_BACK up\n\r\n2 quit\n' >"$out/keys"
printf '0 down 1e9 -1e9\n0 up nan 1\n' >"$out/numbers"
printf '2 quit\n1 quit' >"$out/backwards"
