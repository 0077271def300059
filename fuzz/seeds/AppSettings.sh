#!/bin/bash
# Seeds for the app settings reader: the key on the first line, then the file's text.
set -euo pipefail
out=$1
printf 'notifications\nnotifications=true\nnotificationsSound = false\n' >"$out/plain"
printf 'a\n# comment\r\na=1\na=TRUE\nnoequals\n=\n' >"$out/mixed"
printf 'k\nk=true' >"$out/no-final-newline"
