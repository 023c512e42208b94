// The AVX2 block scanner: four lanes a vector, twelve vectors a group of spokes. Built with
// -mavx2 -mfma and called only when the CPU has both.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each lane's quotient t comes from the group's estimate (EstimateBounds, scanners.h): one fused
// multiply-add from the linear terms, two from the quadratic ones, the terms of eight groups from
// two vector divisions of their centres; groups below kQuadraticFrom divide every lane instead.
// fma(-q, d, vh) is vh - q*d exactly (an integer below 2^33 in size, computed without rounding,
// so in any rounding mode), and q is t rounded to nearest by the rounding instruction's own
// immediate, not the current mode: r = v - q*d is 0 (RemainderBounds, scanners.h) exactly when
// vh - q*d equals -vl.
#include <immintrin.h>

#include <cstdint>

#include "scanners.h"

namespace scan {
namespace {

constexpr int kLanes = 4;
constexpr int kVectors = kGroup / kLanes;
static_assert(kGroup % kLanes == 0 && kBatch % kLanes == 0);

// Whether the remainder test marks a lane of the group with centre c whose first spoke is first,
// with each lane's quotient found as how says from the terms t, a and b.
template <TEstimate kHow>
inline bool GroupMayDivide(__m256d high, __m256d minusLow, __m256d c, __m256d t, __m256d a,
                           __m256d b, int first) {
  __m256d hits = _mm256_setzero_pd();
  // Unrolled, so that the loads of the offsets and the arithmetic interleave freely.
#pragma GCC unroll 12
  for (int v = 0; v < kVectors; ++v) {
    const __m256d o = _mm256_load_pd(&kGroupTable.offset[first + kLanes * v]);
    const __m256d d = _mm256_add_pd(c, o);
    __m256d quotient;
    if constexpr (kHow == TEstimate::Divide) {
      quotient = _mm256_div_pd(high, d);
    } else if constexpr (kHow == TEstimate::Quadratic) {
      quotient = _mm256_fmadd_pd(_mm256_fmsub_pd(b, o, a), o, t);  // (B o - A) o + T
    } else {
      quotient = _mm256_fnmadd_pd(a, o, t);  // T - A o
    }
    const __m256d q = _mm256_round_pd(quotient, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    hits = _mm256_or_pd(hits, _mm256_cmp_pd(_mm256_fnmadd_pd(q, d, high), minusLow, _CMP_EQ_OQ));
  }
  return _mm256_movemask_pd(hits) != 0;
}

}  // namespace

std::uint64_t ScanAvx2(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  const TSplit s = Split(value);
  const __m256d high = _mm256_set1_pd(s.high);
  const __m256d minusLow = _mm256_set1_pd(-s.low);
  alignas(32) double ts[kBatch], as[kBatch], bs[kBatch];
  const double* cs = nullptr;
  const auto terms = [&](const double* centres, TEstimate how) {
    cs = centres;
    if (how == TEstimate::Divide) return;
    for (int j = 0; j < kBatch; j += kLanes) {
      const __m256d c = _mm256_load_pd(centres + j);
      const __m256d r = _mm256_div_pd(_mm256_set1_pd(1.0), c);
      const __m256d t = _mm256_mul_pd(high, r);
      const __m256d a = _mm256_mul_pd(t, r);
      _mm256_store_pd(ts + j, t);
      _mm256_store_pd(as + j, a);
      _mm256_store_pd(bs + j, _mm256_mul_pd(a, r));
    }
  };
  const auto test = [&](int j, const TGroupCursor& group, TEstimate how) {
    const __m256d c = _mm256_set1_pd(cs[j]);
    const int first = group.FirstSpoke();
    switch (how) {
      case TEstimate::Linear:
        return GroupMayDivide<TEstimate::Linear>(high, minusLow, c, _mm256_set1_pd(ts[j]),
                                                 _mm256_set1_pd(as[j]), c, first);
      case TEstimate::Quadratic:
        return GroupMayDivide<TEstimate::Quadratic>(high, minusLow, c, _mm256_set1_pd(ts[j]),
                                                    _mm256_set1_pd(as[j]),
                                                    _mm256_set1_pd(bs[j]), first);
      case TEstimate::Divide: break;
    }
    return GroupMayDivide<TEstimate::Divide>(high, minusLow, c, c, c, c, first);
  };
  return ScanGroups(value, divisor, n, terms, test);
}

}  // namespace scan
