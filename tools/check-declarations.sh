#!/bin/bash
# Fails when a declaration names its parameters differently from the definition: the
# names in a header are what a reader takes for the meaning of each argument.
# Runs clang-tidy's one check over the project's library and game sources, in parallel,
# from the build folder's compile_commands.json (default: build). A missing clang-tidy, or
# one that cannot read or parse a file, fails the check too.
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

if ! command -v clang-tidy >/dev/null; then
	echo "check-declarations: clang-tidy is not installed" >&2
	exit 2
fi

ROOT=$(pwd)
# The project's own translation units, as the build compiles them, but for the tests,
# benchmarks and fuzz programs: a declaration in a header meets its definition in the
# library or game source that defines it, and the headers the tests share keep their
# definitions inline.
FILES=$(python3 -B - "$DATABASE" "$ROOT" <<'PY'
import json, os, sys
database, root = sys.argv[1], sys.argv[2]
seen = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if not relative.startswith(("source" + os.sep, "qo3d" + os.sep, "qo-core" + os.sep)) or path in seen:
        continue
    seen.add(path)
    print(path)
PY
)
if [ -z "$FILES" ]; then
	echo "check-declarations: $DATABASE lists none of the project's sources" >&2
	exit 2
fi

# Headers of the project only; third-party headers are not ours to rename.
HEADERS="^$ROOT/(source|qo3d|qo-core|tests)/"

# clang-tidy exits non-zero both for a finding (warnings are errors) and when it cannot
# read or parse a file; the findings tell the two apart, so neither passes unnoticed.
set +e
OUTPUT=$(printf '%s\n' $FILES | xargs -P "$JOBS" -n 8 clang-tidy -quiet -p "$BUILD" \
	--checks="-*,$CHECK" --header-filter="$HEADERS" --warnings-as-errors="$CHECK" 2>&1)
STATUS=$?
set -e
FINDINGS=$(printf "%s\n" "$OUTPUT" | grep -E "^/.*(warning|error): .*\[$CHECK" | sort -u || true)
FAULTS=$(printf "%s\n" "$OUTPUT" | grep -E "(error|Error)" | grep -vF "[$CHECK" |
	grep -vE "^[0-9]+ (warning|error)s? (generated|treated as errors?)" || true)

if [ -n "$FAULTS" ]; then
	printf '%s\n' "$FAULTS" >&2
	echo "check-declarations: clang-tidy could not check every file (status $STATUS)" >&2
	exit 2
fi
if [ -n "$FINDINGS" ]; then
	printf '%s\n' "$FINDINGS"
	echo "check-declarations: $(printf '%s\n' "$FINDINGS" | wc -l) declaration(s) name their parameters differently from the definition" >&2
	exit 1
fi
if [ "$STATUS" -ne 0 ]; then
	printf '%s\n' "$OUTPUT" >&2
	echo "check-declarations: clang-tidy failed (status $STATUS) without naming a declaration" >&2
	exit 2
fi
echo "check-declarations: no inconsistent parameter names in $(printf '%s\n' $FILES | wc -l) files"
