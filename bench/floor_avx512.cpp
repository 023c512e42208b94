// The AVX-512 floor loop (floor_loops.h). Built with -mavx512f.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The offsets o are kept in registers; an empty assembler statement at each round tells the
// compiler they may have changed, so that it computes every round again instead of once, without
// an instruction of its own.
#include <immintrin.h>

#include <cstdint>

#include "floor_loops.h"

namespace {

// One lane test of a chain: its offsets o, its mask of lanes not yet matched.
inline void Step(__m512d c, __m512d t, __m512d a, __m512d high, __m512d minusLow, __m512d& o,
                 __mmask8& open) {
  __asm__("" : "+v"(o));
  const __m512d d = _mm512_add_pd(c, o);
  const __m512d quotient = _mm512_fnmadd_pd(a, o, t);
  // The masked form with every lane set, as in the scanner (GCC 12's header).
  const __m512d q = _mm512_mask_roundscale_pd(quotient, 0xFF, quotient,
                                              _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  open = _mm512_mask_cmp_pd_mask(open, _mm512_fnmadd_pd(q, d, high), minusLow, _CMP_NEQ_OQ);
}

}  // namespace

std::uint64_t FloorAvx512(std::uint64_t rounds) {
  // A value near 10^18 against centres near 5 x 10^8, as in the scanner's linear range.
  const double v = 999999999999999989.0, centre = 500000000.0;
  const __m512d high = _mm512_set1_pd(v);
  const __m512d minusLow = _mm512_set1_pd(-11.0);
  const __m512d c = _mm512_set_pd(centre + 7 * 250, centre + 6 * 250, centre + 5 * 250,
                                  centre + 4 * 250, centre + 3 * 250, centre + 2 * 250,
                                  centre + 250, centre);
  const __m512d t = _mm512_div_pd(high, c);
  const __m512d a = _mm512_div_pd(t, c);
  // Six chains, named one by one so that each stays in its registers.
  __m512d o0 = _mm512_set1_pd(-5), o1 = _mm512_set1_pd(-3), o2 = _mm512_set1_pd(-1);
  __m512d o3 = _mm512_set1_pd(1), o4 = _mm512_set1_pd(3), o5 = _mm512_set1_pd(5);
  __mmask8 m0 = 0xFF, m1 = 0xFF, m2 = 0xFF, m3 = 0xFF, m4 = 0xFF, m5 = 0xFF;
  for (std::uint64_t round = 0; round < rounds; ++round) {
    Step(c, t, a, high, minusLow, o0, m0);
    Step(c, t, a, high, minusLow, o1, m1);
    Step(c, t, a, high, minusLow, o2, m2);
    Step(c, t, a, high, minusLow, o3, m3);
    Step(c, t, a, high, minusLow, o4, m4);
    Step(c, t, a, high, minusLow, o5, m5);
  }
  const unsigned open = m0 & m1 & m2 & m3 & m4 & m5;
  return static_cast<std::uint64_t>(__builtin_popcount(~open & 0xFFu));
}
