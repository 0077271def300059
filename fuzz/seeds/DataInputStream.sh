#!/bin/bash
# Seeds for the data reader: call choices followed by the bytes they read.
set -euo pipefail
out=$1
printf '\x02\x12\x34\x03\x00\x00\x01\x00\x05\x3f\xf0\x00\x00\x00\x00\x00\x00' >"$out/numbers"
printf '\x06\x00\x05hello\x07\x00\x03abc\x08\x04wxyz' >"$out/strings"
printf '\x09\x02..\x0a\x00\x00\x00\x0b\x03abc' >"$out/moves"
