#!/bin/bash
# Seeds for the level service's reply: well-formed, refused and broken replies.
set -euo pipefail
out=$1
printf 'url,https://levels.test/l/2026-01-01.bin,today,2026-01-01,seconds-to-next,3600,error,0,error-message,,uid,42' >"$out/good"
printf 'error,7,error-message,No level today' >"$out/refused"
printf 'url,a,today' >"$out/odd"
printf 'seconds-to-next,-3.5e40,error,1e400,URL,x' >"$out/numbers"
