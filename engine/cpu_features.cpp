// CPU detection for the scanners; built without target flags, like every caller of a scanner.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cpu_features.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
// __builtin_cpu_init first: detection may run from a static initialiser, before the library's own.
// The feature tests also check that the system saves the wider registers.
bool DetectAvx2Fma() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
bool DetectAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
}
#else
bool DetectAvx2Fma() { return false; }
bool DetectAvx512() { return false; }
#endif

}  // namespace

bool CpuHasAvx2Fma() {
  static const bool has = DetectAvx2Fma();
  return has;
}

bool CpuHasAvx512() {
  static const bool has = DetectAvx512();
  return has;
}
