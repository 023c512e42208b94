// The AVX-512 block scanner: eight lanes a vector, each lane one group of a batch of eight, the
// compare results kept in mask registers. Built with -mavx512f and called only when the CPU has it.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each lane holds one group of the batch (TBatchTable, scanners.h), so the group's centre c and
// the terms of its estimate (EstimateBounds, scanners.h) are whole vectors, worked out once a
// batch from one vector division of the centres; a vector at a time, every lane steps to the next
// spoke of its own group. Each lane's quotient t comes from one fused multiply-add with the linear
// terms, two with the quadratic ones; batches below kQuadraticFrom divide every lane instead.
// fma(-q, d, vh) is vh - q*d exactly (an integer below 2^33 in size, computed without rounding,
// so in any rounding mode), and q is t rounded to nearest by the rounding instruction's own
// immediate, not the current mode: r = v - q*d is 0 (RemainderBounds, scanners.h) exactly when
// vh - q*d equals -vl.
//
// A lane's "no divisor yet" mask is carried from one compare to the next as the compare's own
// write mask, so no instruction gathers the results; as one such chain is bound by the compare's
// latency, the spokes are dealt round kChains independent chains, joined once a batch.
#include <immintrin.h>

#include <cstdint>

#include "scanners.h"

namespace scan {
namespace {

constexpr int kLanes = 8;
constexpr int kChains = 6;
static_assert(kBatch == kLanes && kGroup % kChains == 0);

// A bit for each group j of the batch whose rows start at rows, set when the remainder test
// marks one of its spokes; each lane's quotient found as how says from its centre c and its
// terms t, a and b.
template <TEstimate kHow>
inline unsigned BatchMayDivide(__m512d high, __m512d minusLow, const double* rows, __m512d c,
                               __m512d t, __m512d a, __m512d b) {
  __mmask8 open[kChains];
  for (__mmask8& m : open) m = 0xFF;
#pragma GCC unroll 8
  for (int k = 0; k < kGroup; k += kChains) {
#pragma GCC unroll 6
    for (int chain = 0; chain < kChains; ++chain) {
      const __m512d o = _mm512_load_pd(rows + kLanes * (k + chain));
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
      // Ordered: a lane that is not a number (never, for a divisor of the block) stays marked.
      open[chain] = _mm512_mask_cmp_pd_mask(open[chain], _mm512_fnmadd_pd(q, d, high), minusLow,
                                            _CMP_NEQ_OQ);
    }
  }
  __mmask8 all = open[0];
  for (int chain = 1; chain < kChains; ++chain) all &= open[chain];
  return static_cast<std::uint8_t>(~all);
}

// The centres of a batch and the terms of their estimates (EstimateBounds, scanners.h).
struct TTerms {
  __m512d c, t, a, b;
};
inline TTerms TermsOf(__m512d high, std::uint64_t base, int batch) {
  const __m512d c = _mm512_add_pd(_mm512_set1_pd(static_cast<double>(base)),
                                  _mm512_load_pd(kBatchTable.centre[batch]));
  const __m512d r = _mm512_div_pd(_mm512_set1_pd(1.0), c);
  const __m512d t = _mm512_mul_pd(high, r);
  const __m512d a = _mm512_mul_pd(t, r);
  return {c, t, a, _mm512_mul_pd(a, r)};
}

}  // namespace

std::uint64_t ScanAvx512(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  const TSplit s = Split(value);
  const __m512d high = _mm512_set1_pd(s.high);
  const __m512d minusLow = _mm512_set1_pd(-s.low);
  // The terms of the batch after the one being tested are worked out before its spokes are, so
  // that the division they start from runs beside that batch's tests instead of holding up the
  // next batch's first ones.
  std::uint64_t aheadBase = ~std::uint64_t{0};
  int aheadBatch = -1;
  TTerms ahead{};
  const auto mayDivide = [&](std::uint64_t base, int batch, TEstimate how) -> unsigned {
    const TTerms now =
        base == aheadBase && batch == aheadBatch ? ahead : TermsOf(high, base, batch);
    aheadBatch = batch + 1;
    aheadBase = base;
    if (aheadBatch == kBatches) {
      aheadBatch = 0;
      aheadBase += kWheel;
    }
    ahead = TermsOf(high, aheadBase, aheadBatch);
    const double* rows = &kBatchTable.offset[batch][0][0];
    if (how == TEstimate::Divide) {
      return BatchMayDivide<TEstimate::Divide>(high, minusLow, rows, now.c, now.c, now.c, now.c);
    }
    if (how == TEstimate::Linear) {
      return BatchMayDivide<TEstimate::Linear>(high, minusLow, rows, now.c, now.t, now.a, now.a);
    }
    return BatchMayDivide<TEstimate::Quadratic>(high, minusLow, rows, now.c, now.t, now.a, now.b);
  };
  return ScanBatches(value, divisor, n, mayDivide);
}

}  // namespace scan
