#!/bin/bash
# Packs one Lua text into the game's content-file form for test fixtures: a 7z archive
# (LZMA) whose only entry is the text, enciphered with AES-256-CBC, PKCS#7 padding and a
# zero IV under the content key, the first 32 bytes of the key file.
#   pack-test-content.sh KEYFILE SOURCE.lua OUTPUT
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 KEYFILE SOURCE.lua OUTPUT" >&2; exit 2; }
keyfile=$1
source=$2
output=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source" "$work/$(basename "$source")"
(cd "$work" && 7z a -t7z -m0=lzma -bd -bso0 -bsp0 archive.7z "$(basename "$source")")
key=$(head -c 32 "$keyfile" | od -An -tx1 -v | tr -d ' \n')
openssl enc -aes-256-cbc -K "$key" -iv 00000000000000000000000000000000 -in "$work/archive.7z" -out "$output"
