#!/bin/bash
# Seeds for the save-file and level readers: a save text, and levels as 7z archives made
# by Debian's 7z (the harness enciphers them itself), each behind its selector byte; one
# level's archive header is left plain, so that the fuzzer reaches the header's fields.
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '\000volume = 0.5\nname = "Ann"\nsub = {\n    a = 1,\n    [2] = true,\n}\n' >"$out/save-text"
printf '\000a = 1\nb = = 2\n' >"$out/save-syntax-error"
printf 'theme = "forest"\nworld = {\n    b1 = {x = 1, y = 2, angle = 0.5, name = "b1"},\n}\n' >"$work/level.lua"
printf 'second = true\n' >"$work/other.lua"
(cd "$work" && 7z a -t7z -m0=lzma -bd -bso0 -bsp0 one.7z level.lua && 7z a -t7z -m0=lzma -bd -bso0 -bsp0 two.7z level.lua other.lua)
{ printf '\002'; cat "$work/one.7z"; } >"$out/level-archive"
{ printf '\002'; cat "$work/two.7z"; } >"$out/level-archive-two-entries"
(cd "$work" && 7z a -t7z -m0=lzma -mhc=off -bd -bso0 -bsp0 plain.7z level.lua)
{ printf '\002'; cat "$work/plain.7z"; } >"$out/level-archive-plain-header"
# A long chain of "or" (its compile time grows with the square of its length), a text
# that defines a function, and a level whose entry decodes to more than a level may hold.
{ printf '\000x = true'; for i in $(seq 2000); do printf ' or true'; done; printf '\n'; } >"$out/save-or-chain"
printf '\000f = function() return 1 end\nt = {g = function() end}\n' >"$out/save-function"
head -c 1100000 /dev/zero | tr '\0' ' ' >"$work/wide.lua"
(cd "$work" && 7z a -t7z -m0=lzma -bd -bso0 -bsp0 wide.7z wide.lua)
{ printf '\002'; cat "$work/wide.7z"; } >"$out/level-archive-over-the-text-cap"
