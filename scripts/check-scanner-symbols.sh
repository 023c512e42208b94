#!/usr/bin/env bash
# Checks that the scanner objects define no weak symbol: a function the linker may take from any
# object that defines it, so that code built for AVX2 or AVX-512 could end up called on a CPU
# without them (scanners.h). Inline functions and templates emitted out of line are such symbols.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/check-scanner-symbols.sh OBJECT...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 OBJECT..." >&2; exit 2; }
failures=0
for object in "$@"; do
  # nm's letters for weak and unique global definitions: W and V (weak), u (unique global).
  weak=$(nm --defined-only -C "$object" | awk '$2 ~ /^[WVu]$/') || exit 1
  if [ -n "$weak" ]; then
    echo "FAIL: $(basename "$object") defines weak symbols:" >&2
    echo "$weak" >&2
    failures=$((failures + 1))
  else
    echo "$(basename "$object"): no weak symbol"
  fi
done
[ "$failures" -eq 0 ]
