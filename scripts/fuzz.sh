#!/usr/bin/env bash
# Runs the entry-text fuzzer from a built fuzz tree and prints what ran and what it found.
#   scripts/fuzz.sh BUILD_DIR smoke [RUNS]     fixed seed, fixed number of executions, fresh corpus
#   scripts/fuzz.sh BUILD_DIR long  [RUNS]     keeps its corpus in BUILD_DIR/fuzz-long between runs
# Exits non-zero on a crash, a sanitizer finding or a model mismatch; the failing input is saved
# under BUILD_DIR and replayed by passing that file to BUILD_DIR/fuzz/entry_fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?build dir}
mode=${2:?smoke or long}
fuzzer="$build/fuzz/entry_fuzz"

case "$mode" in
  smoke) runs=${3:-200000}; seed=1; work="$build/fuzz-smoke"; rm -rf "$work" ;;
  long)  runs=${3:-10000000}; seed=$(date +%s); work="$build/fuzz-long" ;;
  *) echo "mode must be smoke or long" >&2; exit 2 ;;
esac
mkdir -p "$work/corpus"
log="$work/run-$seed.log"

echo "fuzz $mode: $runs executions, seed $seed, log $log"
status=0
"$fuzzer" -runs="$runs" -seed="$seed" -max_len=96 -dict=fuzz/entry.dict -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" fuzz/corpus >"$log" 2>&1 || status=$?

executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
persec=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
mismatches=$(grep -c '^MISMATCH' "$log" || true)
if [ "$status" -ne 0 ]; then
  grep -m1 -A30 -E '^(MISMATCH|==[0-9]+==ERROR|.*runtime error)' "$log" || tail -40 "$log"
  echo "fuzz $mode FAILED (exit $status, model mismatches $mismatches); failing input:" \
    "$(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | head -1)"
  exit 1
fi
echo "fuzz $mode passed: ${executed:-?} executions (${persec:-?}/s), crashes 0, model mismatches 0"
