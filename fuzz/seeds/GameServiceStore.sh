#!/bin/bash
# Seeds for the local game service's store file.
set -euo pipefail
out=$1
printf 'gameservice 1\nscore\tcat.classic\t1200\nachievement\tach.first\t100\n' >"$out/plain"
printf 'gameservice 1\nscore\ta\\tb\\\\c\\nd\t-5\nachievement\tx\t12.5\nscore\ta\\tb\\\\c\\nd\t7' >"$out/escapes"
printf 'gameservice 1\nscore\ta\t5x\nscore\t\t5\nbonus\tc\t1\nachievement\tb\tnan\n' >"$out/broken"
