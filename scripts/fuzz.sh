#!/usr/bin/env bash
# Runs one fuzz target from a built fuzz tree and prints what ran and what it found.
#   scripts/fuzz.sh BUILD_DIR TARGET smoke [RUNS]   fixed seed, fixed number of executions, fresh corpus
#   scripts/fuzz.sh BUILD_DIR TARGET long  [RUNS]   keeps its corpus in BUILD_DIR/TARGET-long between runs
# TARGET is entry (entry texts through conversion, factoriser and gcd) or pump (fast kernels
# against the reference with stops and resets at pumps). Exits non-zero on a crash, a sanitizer
# finding or a mismatch; the failing input is saved under BUILD_DIR and replayed by passing that
# file to BUILD_DIR/fuzz/TARGET_fuzz.
# SPDX-License-Identifier: GPL-3.0-or-later
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?build dir}
target=${2:?entry or pump}
mode=${3:?smoke or long}

case "$target" in
  entry) options=(-max_len=96 -dict=fuzz/entry.dict); smoke_runs=150000 ;;
  # The number sits in the first 8 bytes: every input keeps them, so length never limits it.
  pump) options=(-max_len=16 -len_control=0); smoke_runs=3000 ;;
  *) echo "target must be entry or pump" >&2; exit 2 ;;
esac
case "$mode" in
  smoke) runs=${4:-$smoke_runs}; seed=1; work="$build/$target-smoke"; rm -rf "$work" ;;
  long)  runs=${4:-10000000}; seed=$(date +%s); work="$build/$target-long" ;;
  *) echo "mode must be smoke or long" >&2; exit 2 ;;
esac
mkdir -p "$work/corpus"
log="$work/run-$seed.log"

echo "fuzz $target $mode: $runs executions, seed $seed, log $log"
status=0
"$build/fuzz/${target}_fuzz" -runs="$runs" -seed="$seed" "${options[@]}" -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?

executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
persec=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
mismatches=$(grep -c '^MISMATCH' "$log" || true)
if [ "$status" -ne 0 ]; then
  grep -m1 -A30 -E '^(MISMATCH|==[0-9]+==ERROR|.*runtime error)' "$log" || tail -40 "$log"
  echo "fuzz $target $mode FAILED (exit $status, mismatches $mismatches); failing input:" \
    "$(ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null | head -1)"
  exit 1
fi
echo "fuzz $target $mode passed: ${executed:-?} executions (${persec:-?}/s), crashes 0, mismatches 0"
