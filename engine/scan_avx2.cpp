// The AVX2 block scanner: four lanes a vector, each lane one group of a batch of eight, two
// vectors a batch. Built with -mavx2 -mfma and called only when the CPU has both.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each lane holds one group of the batch (TBatchTable, scanners.h), so the group's centre c and
// the terms of its estimate (EstimateBounds, scanners.h) are whole vectors, worked out once a
// batch from a vector division of each half's centres; a vector at a time, every lane steps to
// the next spoke of its own group. Each lane's quotient t comes from one fused multiply-add with
// the linear terms, two with the quadratic ones; batches below kQuadraticFrom divide every lane
// instead.
// fma(-q, d, vh) is vh - q*d exactly (an integer below 2^33 in size, computed without rounding,
// so in any rounding mode), and q is t rounded to nearest by the rounding instruction's own
// immediate, not the current mode: r = v - q*d is 0 (RemainderBounds, scanners.h) exactly when
// vh - q*d equals -vl.
//
// The compares give vectors (all ones in a lane that matches), or-ed into one vector for each
// half of the batch; the two halves are independent, so their chains interleave.
#include <immintrin.h>

#include <cstdint>

#include "scanners.h"

namespace scan {
namespace {

constexpr int kLanes = 4;
constexpr int kHalves = kBatch / kLanes;
static_assert(kHalves == 2);

// The terms of one half of a batch: centres, and the estimate's terms t, a and b.
struct THalf {
  __m256d c, t, a, b;
};

// A bit for each group j of the batch whose rows start at rows, set when the remainder test
// marks one of its spokes; each lane's quotient found as how says from its half's terms.
template <TEstimate kHow>
inline unsigned BatchMayDivide(__m256d high, __m256d minusLow, const double* rows, const THalf* h) {
  __m256d marked[kHalves] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
#pragma GCC unroll 12
  for (int k = 0; k < kGroup; ++k) {
    for (int half = 0; half < kHalves; ++half) {
      const __m256d o = _mm256_load_pd(rows + kBatch * k + kLanes * half);
      const __m256d d = _mm256_add_pd(h[half].c, o);
      __m256d quotient;
      if constexpr (kHow == TEstimate::Divide) {
        quotient = _mm256_div_pd(high, d);
      } else if constexpr (kHow == TEstimate::Quadratic) {
        quotient = _mm256_fmadd_pd(_mm256_fmsub_pd(h[half].b, o, h[half].a), o, h[half].t);
      } else {
        quotient = _mm256_fnmadd_pd(h[half].a, o, h[half].t);  // T - A o
      }
      const __m256d q = _mm256_round_pd(quotient, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
      marked[half] = _mm256_or_pd(
          marked[half], _mm256_cmp_pd(_mm256_fnmadd_pd(q, d, high), minusLow, _CMP_EQ_OQ));
    }
  }
  return static_cast<unsigned>(_mm256_movemask_pd(marked[0])) |
         static_cast<unsigned>(_mm256_movemask_pd(marked[1])) << kLanes;
}

// The terms of both halves of the batch at base.
struct TTerms {
  THalf half[kHalves];
};
inline TTerms TermsOf(__m256d high, std::uint64_t base, int batch) {
  const __m256d turn = _mm256_set1_pd(static_cast<double>(base));
  TTerms terms;
  for (int half = 0; half < kHalves; ++half) {
    THalf& x = terms.half[half];
    x.c = _mm256_add_pd(turn, _mm256_load_pd(&kBatchTable.centre[batch][kLanes * half]));
    const __m256d r = _mm256_div_pd(_mm256_set1_pd(1.0), x.c);
    x.t = _mm256_mul_pd(high, r);
    x.a = _mm256_mul_pd(x.t, r);
    x.b = _mm256_mul_pd(x.a, r);
  }
  return terms;
}

}  // namespace

std::uint64_t ScanAvx2(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  const TSplit s = Split(value);
  const __m256d high = _mm256_set1_pd(s.high);
  const __m256d minusLow = _mm256_set1_pd(-s.low);
  // The terms of the batch after the one being tested are worked out before its spokes are, so
  // that the divisions they start from run beside that batch's tests instead of holding up the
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
    if (how == TEstimate::Divide)
      return BatchMayDivide<TEstimate::Divide>(high, minusLow, rows, now.half);
    if (how == TEstimate::Linear)
      return BatchMayDivide<TEstimate::Linear>(high, minusLow, rows, now.half);
    return BatchMayDivide<TEstimate::Quadratic>(high, minusLow, rows, now.half);
  };
  return ScanBatches(value, divisor, n, mayDivide);
}

}  // namespace scan
