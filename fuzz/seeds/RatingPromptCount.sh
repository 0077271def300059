#!/bin/bash
# Seeds for the rating prompt's counting file: a good count and a few broken ones.
set -euo pipefail
out=$1
printf 'launches 4\nfirstDay 20000\nasked 0\n' >"$out/good"
printf 'launches 4\nfirstDay 20000\nasked 1' >"$out/no-line-end"
printf 'launches -1\nfirstDay 3\nasked 0\n' >"$out/negative"
printf 'launches 99999999999999999999999\nfirstDay 1\nasked 0\n' >"$out/huge"
