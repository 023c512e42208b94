// The AVX2 floor loop (floor_loops.h). Built with -mavx2 -mfma.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The offsets o are kept in registers; an empty assembler statement at each round tells the
// compiler they may have changed, so that it computes every round again instead of once, and
// another takes each compare's vector as its input, so that the compiler must compute it, without
// an instruction of either's own. So the floor has the five operations a lane test needs and not
// the or that gathers the compares in the scanner.
#include <immintrin.h>

#include <cstdint>

#include "floor_loops.h"

namespace {

// One lane test on the offsets o; answers the compare's vector.
inline __m256d Step(__m256d c, __m256d t, __m256d a, __m256d high, __m256d minusLow, __m256d& o) {
  __asm__("" : "+x"(o));
  const __m256d d = _mm256_add_pd(c, o);
  const __m256d q = _mm256_round_pd(_mm256_fnmadd_pd(a, o, t),
                                    _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d matched = _mm256_cmp_pd(_mm256_fnmadd_pd(q, d, high), minusLow, _CMP_EQ_OQ);
  __asm__ volatile("" : : "x"(matched));
  return matched;
}

}  // namespace

std::uint64_t FloorAvx2(std::uint64_t rounds) {
  const double v = 999999999999999989.0, centre = 500000000.0;
  const __m256d high = _mm256_set1_pd(v);
  const __m256d minusLow = _mm256_set1_pd(-11.0);
  const __m256d c = _mm256_set_pd(centre + 3 * 250, centre + 2 * 250, centre + 250, centre);
  const __m256d t = _mm256_div_pd(high, c);
  const __m256d a = _mm256_div_pd(t, c);
  __m256d o0 = _mm256_set1_pd(-5), o1 = _mm256_set1_pd(-3), o2 = _mm256_set1_pd(-1);
  __m256d o3 = _mm256_set1_pd(1), o4 = _mm256_set1_pd(3), o5 = _mm256_set1_pd(5);
  __m256d last = _mm256_setzero_pd();
  for (std::uint64_t round = 0; round < rounds; ++round) {
    Step(c, t, a, high, minusLow, o0);
    Step(c, t, a, high, minusLow, o1);
    Step(c, t, a, high, minusLow, o2);
    Step(c, t, a, high, minusLow, o3);
    Step(c, t, a, high, minusLow, o4);
    last = Step(c, t, a, high, minusLow, o5);
  }
  const auto lanes = static_cast<unsigned>(_mm256_movemask_pd(last));
  return static_cast<std::uint64_t>(__builtin_popcount(lanes));
}
