// The AVX2 block scanner: four lanes a vector, twelve vectors a group of spokes. Built with
// -mavx2 -mfma and called only when the CPU has both.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// fma(-q, d, vh) is vh - q*d exactly (an integer below 2^33 in size, computed without rounding,
// so in any rounding mode), and q is rounded to nearest by the rounding instruction's own
// immediate, not the current mode: r = v - q*d is 0 (RemainderBounds, scanners.h) exactly when
// vh - q*d equals -vl.
#include <immintrin.h>

#include <cstdint>

#include "scanners.h"

namespace scan {

std::uint64_t ScanAvx2(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  constexpr int kLanes = 4;
  constexpr int kVectors = kGroup / kLanes;
  static_assert(kGroup % kLanes == 0);
  const TSplit s = Split(value);
  const __m256d high = _mm256_set1_pd(s.high);
  const __m256d minusLow = _mm256_set1_pd(-s.low);
  const std::uint64_t end = divisor + 2 * n;
  for (std::uint64_t base = TurnBase(divisor); base < end; base += kWheel) {
    const __m256d baseV = _mm256_set1_pd(static_cast<double>(base));
    for (int first = 0; first < kSpokes; first += kGroup) {
      __m256d hits = _mm256_setzero_pd();
      // Unrolled, so that the loads of the spoke offsets and the divisions interleave freely.
#pragma GCC unroll 12
      for (int v = 0; v < kVectors; ++v) {
        const __m256d d =
            _mm256_add_pd(baseV, _mm256_load_pd(&kSpokeDoubles.at[first + kLanes * v]));
        const __m256d q = _mm256_round_pd(_mm256_div_pd(high, d),
                                          _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        hits = _mm256_or_pd(
            hits, _mm256_cmp_pd(_mm256_fnmadd_pd(q, d, high), minusLow, _CMP_EQ_OQ));
      }
      if (_mm256_movemask_pd(hits) != 0) {
        const std::uint64_t i = ConfirmGroup(value, divisor, n, base, first);
        if (i <= n) return i;
      }
    }
  }
  return n;
}

}  // namespace scan
