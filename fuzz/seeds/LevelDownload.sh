#!/bin/bash
# Seeds for the level download: the service's reply and the level server's, as the harness
# (fuzz/LevelDownload_fuzz.cpp) takes them: a flags byte, the service reply, "=====", the
# level reply; LEVEL and LENGTH are filled in by the harness. Levels are 7z archives made
# by Debian's 7z, enciphered by the harness (flags 1); one archive's header is left plain.
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'theme = "forest"\nworld = {\n    b1 = {x = 1, y = 2, angle = 0.5, name = "b1"},\n}\n' >"$work/level.lua"
printf 'x = math.sin(1)\n' >"$work/calls.lua"
# a level the demo game's level check passes, so the copy is kept (the one above it refuses)
mkdir "$work/playable"
printf 'theme = "meadow"\nworld = {\n    b1 = {definition = "wood_1x1", x = 35, y = -0.65},\n}\n' >"$work/playable/level.lua"
(cd "$work" && 7z a -t7z -m0=lzma -bd -bso0 -bsp0 level.7z level.lua &&
  (cd playable && 7z a -t7z -m0=lzma -bd -bso0 -bsp0 ../playable.7z level.lua) &&
  7z a -t7z -m0=copy -mhc=off -bd -bso0 -bsp0 plain.7z level.lua &&
  7z a -t7z -m0=lzma -bd -bso0 -bsp0 calls.7z calls.lua)

reply() { # status, header lines, body
  printf 'HTTP/1.1 %s\r\n%bConnection: close\r\n\r\n%s' "$1" "$2" "$3"
}
readonly GOOD='url,LEVEL,today,2026-05-01,seconds-to-next,3600,error,0,error-message,,uid,42'
readonly SEP=$'\n=====\n'
seed() { # name, flags byte (octal), service reply, level header lines, level file
  { printf "\\$2"; printf '%s' "$3"; printf '%s' "$SEP"; reply '200 OK' "$4" ''; cat "$5"; } >"$out/$1"
}
seed good 001 "$(reply '200 OK' 'Content-Length: LENGTH\r\n' "$GOOD")" 'Content-Length: LENGTH\r\n' "$work/level.7z"
seed playable 001 "$(reply '200 OK' 'Content-Length: LENGTH\r\n' "$GOOD")" 'Content-Length: LENGTH\r\n' "$work/playable.7z"
seed no-lengths 001 "$(reply '200 OK' '' "$GOOD")" '' "$work/level.7z"
seed plain-header 001 "$(reply '200 OK' 'Content-Length: LENGTH\r\n' "$GOOD")" 'Content-Length: LENGTH\r\n' "$work/plain.7z"
seed level-that-calls 001 "$(reply '200 OK' 'Content-Length: LENGTH\r\n' "$GOOD")" '' "$work/calls.7z"
seed level-not-enciphered 000 "$(reply '200 OK' 'Content-Length: LENGTH\r\n' "$GOOD")" '' "$work/level.7z"
seed level-cut-short 001 "$(reply '200 OK' 'Content-Length: LENGTH\r\n' "$GOOD")" 'Content-Length: 9000\r\n' "$work/level.7z"
{ printf '\001'; reply '200 OK' 'Content-Length: LENGTH\r\n' 'error,7,error-message,No level today'; } >"$out/refused"
{ printf '\001'; reply '404 Not Found' 'Content-Length: LENGTH\r\n' 'none'; } >"$out/not-found"
{ printf '\001'; reply '200 OK' 'Content-Length: 2147483648\r\n' "$GOOD"; } >"$out/huge-length"
{ printf '\001'; reply '200 OK' 'Content-Length: LENGTH\r\n' 'url,LEVEL,today'; } >"$out/odd-fields"
{ printf '\001'; reply '200 OK' 'Content-Length: LENGTH\r\n' 'url,ftp:LEVEL,error,0'; } >"$out/not-http"
{ printf '\001'; reply '200 OK' 'Content-Length: LENGTH\r\n' ''; } >"$out/empty-body"
{ printf '\001HTTP/1.1 200 OK\r\nContent-Length: LENGTH\r\n\r\nurl,LEVEL,error\0,0'; } >"$out/zero-byte"
