#!/bin/bash
# Seeds for the notification file reader: a well-formed file and damaged ones.
set -euo pipefail
out=$1
header='qo-local-notifications 1'
printf '%s\n1800000000.000\t1\t1\tenergy\tYour energy is full %%25\n' "$header" >"$out/one"
printf '%s\n1800000000.000\t0\t1\t\tno name\nbroken line\n' "$header" >"$out/damaged"
printf '%s\n1e308\t1\t1\tbig%%0A\tx%%0\n' "$header" >"$out/escapes"
