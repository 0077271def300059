#!/bin/bash
# Fails when a declaration names its parameters differently from the definition: the
# names in a header are what a reader takes for the meaning of each argument.
# Runs clang-tidy's one check over the project's own sources (not third_party), in
# parallel, from the build folder's compile_commands.json (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
JOBS=${JOBS:-4}
DATABASE="$BUILD/compile_commands.json"
CHECK=readability-inconsistent-declaration-parameter-name

if [ ! -f "$DATABASE" ]; then
	echo "check-declarations: $DATABASE is missing; configure the build first" >&2
	exit 2
fi

ROOT=$(pwd)
# The project's own translation units, as the build compiles them.
FILES=$(python3 - "$DATABASE" "$ROOT" <<'PY'
import json, os, sys
database, root = sys.argv[1], sys.argv[2]
seen = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if relative.startswith(("third_party" + os.sep, ".cache" + os.sep, "..")) or path in seen:
        continue
    seen.add(path)
    print(path)
PY
)

# Headers of the project only; third-party headers are not ours to rename.
HEADERS="^$ROOT/(source|qo3d|qo-core|tests|fuzz|benchmarks|bench|tools)/"

OUTPUT=$(printf '%s\n' $FILES | xargs -P "$JOBS" -n 8 clang-tidy -quiet -p "$BUILD" \
	--checks="-*,$CHECK" --header-filter="$HEADERS" --warnings-as-errors="$CHECK" 2>/dev/null || true)
FINDINGS=$(printf "%s\n" "$OUTPUT" | grep -E "^$ROOT/(source|qo3d|qo-core|tests|fuzz|bench|tools)/.*(warning|error): .*\[$CHECK" | sort -u || true)

if [ -n "$FINDINGS" ]; then
	printf '%s\n' "$FINDINGS"
	echo "check-declarations: $(printf '%s\n' "$FINDINGS" | wc -l) declaration(s) name their parameters differently from the definition" >&2
	exit 1
fi
echo "check-declarations: no inconsistent parameter names"
