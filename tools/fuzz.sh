#!/bin/bash
# Builds every fuzz target with clang and libFuzzer into build-clang/ (the clang build, whose
# libraries carry the fuzzer's instrumentation) and runs each for a bounded time. Seeds
# come from fuzz/seeds/<name>.sh (with the words of fuzz/seeds/<name>.dict, where there is
# one) and the regression inputs in fuzz/regressions/<name>/. Any
# crash, or memory an input leaves allocated with nothing pointing at it (a leak; none is
# suppressed), fails the run; its input is kept
# under build-clang/crashes/ and belongs in fuzz/regressions/<name>/ once the fault is mended.
# FUZZ_SECONDS (default 30) is each target's time. FUZZ_BUDGET, when set, is the whole run's
# time instead, shared out among the targets. FUZZ_PARALLEL targets run side by side
# (default: one a core).
# FUZZ_ONLY=NAME runs only that target (a name that is no target fails at once).
# FUZZ_JOBS sets the build's parallel jobs (default: every core); WERROR=ON makes warnings
# in the project's own code errors.
set -euo pipefail
cd "$(dirname "$0")/.."
readonly TOP=$PWD
readonly BUILD=${FUZZ_BUILD:-build-clang}
readonly ONLY=${FUZZ_ONLY:-}
readonly WERROR=${WERROR:-OFF}
readonly PARALLEL=${FUZZ_PARALLEL:-$(nproc)}

if [ -n "$ONLY" ] && [ ! -f "fuzz/${ONLY}_fuzz.cpp" ]; then
  targets=$(cd fuzz && ls ./*_fuzz.cpp | sed -e 's|^\./||' -e 's|_fuzz\.cpp$||' | tr '\n' ' ')
  echo "fuzz: FUZZ_ONLY names no fuzz target: $ONLY (targets: ${targets% })" >&2
  exit 2
fi

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQO_FUZZ=ON \
    -DQO_BUILD_BENCHMARKS=OFF -DQO_WERROR="$WERROR"
elif ! grep -qx "QO_WERROR:BOOL=$WERROR" "$BUILD/CMakeCache.txt"; then
  cmake -S . -B "$BUILD" -DQO_WERROR="$WERROR"
fi
if ! grep -qx 'QO_FUZZ:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  echo "fuzz: $BUILD is not configured with QO_FUZZ=ON" >&2
  exit 2
fi
cmake --build "$BUILD" -j "${FUZZ_JOBS:-$(nproc)}" --target fuzz-targets

programs=()
for program in "$BUILD"/fuzz/*_fuzz; do
  [ -x "$program" ] || continue
  name=$(basename "$program" _fuzz)
  [ -z "$ONLY" ] || [ "$ONLY" = "$name" ] || continue
  programs+=("$program")
done
ran=${#programs[@]}
if [ -n "${FUZZ_BUDGET:-}" ] && [ "$ran" -gt 0 ]; then
  # Rounds of PARALLEL targets share the budget.
  rounds=$(( (ran + PARALLEL - 1) / PARALLEL ))
  SECONDS_EACH=$(( FUZZ_BUDGET / rounds ))
  [ "$SECONDS_EACH" -ge 1 ] || SECONDS_EACH=1
else
  SECONDS_EACH=${FUZZ_SECONDS:-30}
fi

# Runs one target; its log is printed only when it fails.
fuzz_one() {
  local program=$1 name corpus dict=()
  name=$(basename "$program" _fuzz)
  [ ! -f "fuzz/seeds/$name.dict" ] || dict=(-dict="$TOP/fuzz/seeds/$name.dict")
  corpus=$BUILD/corpus/$name
  mkdir -p "$corpus"
  [ ! -f "fuzz/seeds/$name.sh" ] || bash "fuzz/seeds/$name.sh" "$TOP/$corpus"
  [ ! -d "fuzz/regressions/$name" ] || cp -n fuzz/regressions/"$name"/* "$corpus"/ 2>/dev/null || true
  # An input is given 60 s before it counts as a hang: the largest image the readers
  # accept (a 256 MB surface, declared by a 51-byte file) takes several seconds to fill
  # under the sanitizers, more on a loaded machine.
  # Thread-local memory counts as a root and nothing is suppressed (the targets load no
  # library that the test run's suppressions are for): an OpenSSL object that the project
  # never frees, allocated inside libcrypto, fails the run like any other leak.
  if ! ASAN_OPTIONS=detect_leaks=$LEAKS:abort_on_error=1 LSAN_OPTIONS=use_tls=1 \
       "$program" "${dict[@]}" -max_total_time="$SECONDS_EACH" \
       -rss_limit_mb=2048 -timeout=60 -print_final_stats=1 \
       -artifact_prefix="$BUILD/crashes/$name-" "$corpus" >"$BUILD/$name.log" 2>&1; then
    echo "fuzz: $name crashed or leaked"
    tail -n 40 "$BUILD/$name.log"
    touch "$BUILD/failed/$name"
  else
    echo "fuzz: $name ran ${SECONDS_EACH}s, $(grep -E '^stat::number_of_executed_units' "$BUILD/$name.log" || echo 'no stats')"
  fi
}

# The leak checker stops the process's threads to read them, which ptrace restrictions
# forbid; it then fails every run at exit. As make test-sanitize does, one program is tried
# first, and leaks are looked for wherever that works.
LEAKS=1
if [ "$ran" -gt 0 ] && ASAN_OPTIONS=detect_leaks=1 "${programs[0]}" -runs=0 2>&1 |
    grep -q 'LeakSanitizer has encountered a fatal error'; then
  LEAKS=0
  echo "fuzz: the leak checker cannot trace processes here; fuzzing without leak detection"
fi

mkdir -p "$BUILD/crashes"
rm -rf "$BUILD/failed"
mkdir -p "$BUILD/failed"
echo "fuzz: $ran target(s), ${SECONDS_EACH}s each, $PARALLEL at a time"
running=0
for program in "${programs[@]}"; do
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$program" &
  running=$((running + 1))
done
wait
failed=()
for mark in "$BUILD"/failed/*; do
  [ -e "$mark" ] && failed+=("$(basename "$mark")")
done

if [ "$ran" -eq 0 ]; then
  echo "fuzz: no fuzz target was built${ONLY:+ under the name $ONLY}" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: crashes or leaks in: ${failed[*]} (inputs under $BUILD/crashes/)" >&2
  exit 1
fi
echo "fuzz: no crash"
