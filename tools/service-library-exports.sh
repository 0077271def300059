#!/bin/bash
# Writes the linker's dynamic list of the symbols that the service libraries take from
# the program, so that the program exports those and nothing else:
#   service-library-exports.sh OUT.list LIBRARY.so...
# Every name a library leaves undefined is listed; the linker exports only those the
# program defines, the rest come from the system's libraries.
set -euo pipefail
readonly out=$1
shift
{
	echo '{'
	nm -D --undefined-only "$@" | awk 'NF >= 2 {sub(/@.*/, "", $2); print "  " $2 ";"}' | sort -u
	echo '};'
} > "$out.tmp"
mv "$out.tmp" "$out"
