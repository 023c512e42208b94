// The AVX-512 block scanner: the AVX2 scanner's test eight lanes a vector, six vectors a group of
// spokes, the compare results straight in mask registers. Built with -mavx512f and called only
// when the CPU has it.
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

std::uint64_t ScanAvx512(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  constexpr int kLanes = 8;
  constexpr int kVectors = kGroup / kLanes;
  static_assert(kGroup % kLanes == 0);
  const TSplit s = Split(value);
  const __m512d high = _mm512_set1_pd(s.high);
  const __m512d minusLow = _mm512_set1_pd(-s.low);
  const std::uint64_t end = divisor + 2 * n;
  for (std::uint64_t base = TurnBase(divisor); base < end; base += kWheel) {
    const __m512d baseV = _mm512_set1_pd(static_cast<double>(base));
    for (int first = 0; first < kSpokes; first += kGroup) {
      __mmask8 hits = 0;
#pragma GCC unroll 6
      for (int v = 0; v < kVectors; ++v) {
        const __m512d d =
            _mm512_add_pd(baseV, _mm512_load_pd(&kSpokeDoubles.at[first + kLanes * v]));
        // The masked form with every lane set: the plain one trips a false uninitialised-value
        // warning in GCC 12's header, and both compile to the same instruction.
        const __m512d t = _mm512_div_pd(high, d);
        const __m512d q =
            _mm512_mask_roundscale_pd(t, 0xFF, t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        hits |= _mm512_cmp_pd_mask(_mm512_fnmadd_pd(q, d, high), minusLow, _CMP_EQ_OQ);
      }
      if (hits != 0) {
        const std::uint64_t i = ConfirmGroup(value, divisor, n, base, first);
        if (i <= n) return i;
      }
    }
  }
  return n;
}

}  // namespace scan
