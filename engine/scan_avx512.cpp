// The AVX-512 block scanner: eight lanes a vector, six vectors a group of spokes, the compare
// results straight in mask registers. Built with -mavx512f and called only when the CPU has it.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each lane's quotient t comes from the group's estimate (EstimateBounds, scanners.h): one fused
// multiply-add from the linear terms, two from the quadratic ones, the terms of eight groups from
// one vector division of their centres; groups below kQuadraticFrom divide every lane instead.
// fma(-q, d, vh) is vh - q*d exactly (an integer below 2^33 in size, computed without rounding,
// so in any rounding mode), and q is t rounded to nearest by the rounding instruction's own
// immediate, not the current mode: r = v - q*d is 0 (RemainderBounds, scanners.h) exactly when
// vh - q*d equals -vl.
#include <immintrin.h>

#include <cstdint>

#include "scanners.h"

namespace scan {
namespace {

constexpr int kLanes = 8;
constexpr int kVectors = kGroup / kLanes;
static_assert(kGroup % kLanes == 0 && kBatch == kLanes);

// Whether the remainder test marks a lane of the group with centre c whose first spoke is first,
// with each lane's quotient found as how says from the terms t, a and b.
template <TEstimate kHow>
inline bool GroupMayDivide(__m512d high, __m512d minusLow, __m512d c, __m512d t, __m512d a,
                           __m512d b, int first) {
  __mmask8 hits = 0;
#pragma GCC unroll 6
  for (int v = 0; v < kVectors; ++v) {
    const __m512d o = _mm512_load_pd(&kGroupTable.offset[first + kLanes * v]);
    const __m512d d = _mm512_add_pd(c, o);
    __m512d quotient;
    if constexpr (kHow == TEstimate::Divide) {
      quotient = _mm512_div_pd(high, d);
    } else if constexpr (kHow == TEstimate::Quadratic) {
      quotient = _mm512_fmadd_pd(_mm512_fmsub_pd(b, o, a), o, t);  // (B o - A) o + T
    } else {
      quotient = _mm512_fnmadd_pd(a, o, t);  // T - A o
    }
    // The masked form with every lane set: the plain one trips a false uninitialised-value
    // warning in GCC 12's header, and both compile to the same instruction.
    const __m512d q = _mm512_mask_roundscale_pd(quotient, 0xFF, quotient,
                                                _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    hits |= _mm512_cmp_pd_mask(_mm512_fnmadd_pd(q, d, high), minusLow, _CMP_EQ_OQ);
  }
  return hits != 0;
}

}  // namespace

std::uint64_t ScanAvx512(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  const TSplit s = Split(value);
  const __m512d high = _mm512_set1_pd(s.high);
  const __m512d minusLow = _mm512_set1_pd(-s.low);
  alignas(64) double ts[kBatch], as[kBatch], bs[kBatch], cs[kBatch];
  const auto terms = [&](const double* centres, TEstimate how) {
    const __m512d c = _mm512_load_pd(centres);
    _mm512_store_pd(cs, c);
    if (how == TEstimate::Divide) return;
    const __m512d r = _mm512_div_pd(_mm512_set1_pd(1.0), c);
    const __m512d t = _mm512_mul_pd(high, r);
    const __m512d a = _mm512_mul_pd(t, r);
    _mm512_store_pd(ts, t);
    _mm512_store_pd(as, a);
    _mm512_store_pd(bs, _mm512_mul_pd(a, r));
  };
  const auto test = [&](int j, const TGroupCursor& group, TEstimate how) {
    const __m512d c = _mm512_set1_pd(cs[j]);
    const int first = group.FirstSpoke();
    switch (how) {
      case TEstimate::Linear:
        return GroupMayDivide<TEstimate::Linear>(high, minusLow, c, _mm512_set1_pd(ts[j]),
                                                 _mm512_set1_pd(as[j]), c, first);
      case TEstimate::Quadratic:
        return GroupMayDivide<TEstimate::Quadratic>(high, minusLow, c, _mm512_set1_pd(ts[j]),
                                                    _mm512_set1_pd(as[j]),
                                                    _mm512_set1_pd(bs[j]), first);
      case TEstimate::Divide: break;
    }
    return GroupMayDivide<TEstimate::Divide>(high, minusLow, c, c, c, c, first);
  };
  return ScanGroups(value, divisor, n, terms, test);
}

}  // namespace scan
