// The trial-division loop: the plain reference, the fast kernels beside it, and the CPU choice.
//
// TrialDivideReference is the loop exactly as the program defines it, two 64-bit divisions per
// divisor. Every other kernel must leave the same table and call the pump at the same divisors,
// for every value and every pump answer. They share one driver, TrialDivideBlocks:
//
//  1. Divisors below kFloatFrom, the divisors at pump points, the divisor just before the end test
//     succeeds and every divisor that divides go through Step, which is the reference loop's body
//     taken one pass at a time (the same integer remainder, table writes, pump and end test).
//  2. Between those points, the driver hands a whole block of odd divisors d, d+2, ..., to a
//     scanner, which only has to find the first one that divides the value. A block is the run of
//     divisors in which the reference loop would record nothing, call no pump and not end: it stops
//     one short of the next pump point and at the end-test bound, so the pump and the end fall to
//     Step exactly where the reference puts them. Nothing in the table changes inside a block, so
//     a reset during a pump is seen just as the reference sees it: the next pass reads the table.
//  3. The scanners (portable, AVX2, AVX-512) test divisibility in double precision, derived below
//     at RemainderBounds, many divisors at a time; a lane marked as dividing is confirmed with an
//     exact integer remainder, in divisor order, before it counts.
#include "trial_division.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(QUENDRIL_FAST_PATHS) && (defined(__x86_64__) || defined(__i386__))
#define QUENDRIL_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace {

// The loop as written: remainder test, record, advance, count down and pump, quotient end test.
bool TrialDivideReference(TNumberRow& row, std::int64_t value, const TPumpFn& pump) {
  std::uint8_t slot = 1;
  std::uint32_t countdown = kYieldInterval;
  std::int64_t divisor = 2;
  for (;;) {
    while (value % divisor == 0) {
      ++row.Exponent[slot];
      value /= divisor;
    }
    if (row.Exponent[slot] != 0) {
      row.Factor[slot] = divisor;
      ++slot;
      countdown = kYieldInterval;
    }
    divisor = divisor == 2 ? 3 : divisor + 2;
    if (--countdown == 0) {
      if (!pump(divisor)) return false;
      countdown = kYieldInterval;
    }
    if (value / divisor < divisor) {
      if (value != 1) {
        row.Factor[slot] = value;
        row.Exponent[slot] = 1;
      }
      return true;
    }
  }
}

// The loop only runs on while value >= divisor^2 with value <= INT64_MAX, so a divisor that is
// tried never exceeds isqrt(INT64_MAX) = 3037000499 and one advanced past it at most by 2: every
// divisor, and its square, fits easily in the unsigned 64-bit arithmetic the scanners use.
constexpr std::uint64_t kMaxTried = 3037000499;
static_assert(kMaxTried * kMaxTried <= static_cast<std::uint64_t>(INT64_MAX));
static_assert((kMaxTried + 1) * (kMaxTried + 1) > static_cast<std::uint64_t>(INT64_MAX));

// RemainderBounds. For 2 <= v < 2^63 and a divisor d >= kFloatFrom > 2^12:
//   vh = (double)v rounded to nearest is within 2^9 of v (doubles from 2^62 on are 2^10 apart; a v
//   within 2^9 of 2^63 rounds up to 2^63 itself, so vl = v - vh is taken in integer arithmetic),
//   and vh / d is within 2^9 / 2^12 = 1/8 of v / d. As vh / d < 2^63 / 2^12 = 2^51, where doubles
//   are at most 2^-2 apart, the computed quotient t = fl(vh / d) is within 1/8 of vh / d: t is
//   within 1/4 of v / d. Let q be t rounded to the nearest integer and r = v - q*d. If d divides
//   v, v / d is an integer within 1/4 of t, so q = v / d and r = 0; if not, no integer q gives
//   r = 0. So d divides v exactly when r = 0, and |q - v / d| < 3/4 keeps |r| below d < 2^32.
//   (A smaller v only shrinks both errors.)
constexpr std::int64_t kFloatFrom = 4097;
static_assert(kFloatFrom > 4096 && kFloatFrom % 2 == 1);

// The state of one run of the loop: the same working values as the reference.
struct TRun {
  TNumberRow& row;
  std::int64_t value;
  std::int64_t divisor = 2;
  std::uint32_t countdown = kYieldInterval;
  std::uint8_t slot = 1;
};

enum class TStepResult { Continue, Complete, Interrupted };

// One pass of the reference loop on run, with the same table writes, pump point and end test.
TStepResult Step(TRun& run, const TPumpFn& pump) {
  TNumberRow& row = run.row;
  while (run.value % run.divisor == 0) {
    ++row.Exponent[run.slot];
    run.value /= run.divisor;
  }
  if (row.Exponent[run.slot] != 0) {
    row.Factor[run.slot] = run.divisor;
    ++run.slot;
    run.countdown = kYieldInterval;
  }
  run.divisor = run.divisor == 2 ? 3 : run.divisor + 2;
  if (--run.countdown == 0) {
    if (!pump(run.divisor)) return TStepResult::Interrupted;
    run.countdown = kYieldInterval;
  }
  if (run.value / run.divisor < run.divisor) {
    if (run.value != 1) {
      row.Factor[run.slot] = run.value;
      row.Exponent[run.slot] = 1;
    }
    return TStepResult::Complete;
  }
  return TStepResult::Continue;
}

// The largest s with s * s <= v, for v < 2^63.
std::uint64_t ISqrt(std::uint64_t v) {
  std::uint64_t s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
  s = std::min(s, kMaxTried);  // the double square root may round up past the bound
  while (s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

// Finds the first i < n for which divisor + 2i divides value; answers n when none does.
// Holds: divisor odd, kFloatFrom <= divisor, divisor + 2n <= kMaxTried + 1, 2 <= value < 2^63.
using TScanFn = std::uint64_t (*)(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);

// The double nearest value, and value minus it, exact as a (small) integer.
struct TSplit {
  double high;
  double low;
};
inline TSplit Split(std::uint64_t value) {
  const double high = static_cast<double>(value);
  // high <= 2^63 converts back exactly; the difference wraps in unsigned arithmetic and is read
  // back as the signed integer it is, at most 2^9 in size.
  const auto low = static_cast<std::int64_t>(value - static_cast<std::uint64_t>(high));
  return {high, static_cast<double>(low)};
}

// Confirms, in divisor order, the lanes set in marks (bit k = divisor + 2(first + k)); answers the
// index of the first that divides value, n when a mark reaches past the block, and n + 1 when no
// mark divides (the scan goes on).
inline std::uint64_t Confirm(std::uint64_t value, std::uint64_t divisor, std::uint64_t first,
                             std::uint64_t marks, std::uint64_t n) {
  while (marks != 0) {
    const std::uint64_t i = first + static_cast<std::uint64_t>(std::countr_zero(marks));
    if (i >= n) return n;
    if (value % (divisor + 2 * i) == 0) return i;
    marks &= marks - 1;
  }
  return n + 1;
}

// Plain C++ for any CPU with IEEE doubles, without fused multiply-add (some CPUs only have it in
// software). Adding 2^52 to a quotient t below 2^51 rounds it to the nearest integer q, which then
// fills the low bits of the sum. By RemainderBounds d divides value exactly when r = value - q*d
// is 0, and |r| < 2^32, so r is 0 exactly when its low 32 bits are: each lane needs only 32-bit
// integer arithmetic, which the compiler keeps in vector registers beside packed divisions.
std::uint64_t ScanPortable(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  constexpr int kGroup = 8;
  constexpr double kRound = 4503599627370496.0;  // 2^52
  const double high = static_cast<double>(value);
  const auto low32 = static_cast<std::uint32_t>(value);
  double d[kGroup];       // the lanes' divisors, below 2^33, exact as doubles
  std::uint32_t dl[kGroup];  // and their low 32 bits
  for (int k = 0; k < kGroup; ++k) {
    d[k] = static_cast<double>(static_cast<std::int64_t>(divisor + 2 * k));
    dl[k] = static_cast<std::uint32_t>(divisor + 2 * k);
  }
  for (std::uint64_t first = 0; first < n; first += kGroup) {
    std::uint32_t marked = 0;
    for (int k = 0; k < kGroup; ++k) {
      const auto q = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(high / d[k] + kRound));
      marked |= static_cast<std::uint32_t>(low32 - q * dl[k] == 0);
      d[k] += 2.0 * kGroup;
      dl[k] += 2 * kGroup;
    }
    if (marked != 0) {
      const std::uint64_t i = Confirm(value, divisor, first, (std::uint64_t{1} << kGroup) - 1, n);
      if (i <= n) return i;
    }
  }
  return n;
}

#ifdef QUENDRIL_X86_KERNELS

// Four lanes a vector, four vectors a group. fma(-q, d, vh) is vh - q*d exactly, an integer below
// 2^33 in size, so r = v - q*d is 0 (RemainderBounds) exactly when it equals -vl.
[[gnu::target("avx2,fma")]] std::uint64_t ScanAvx2(std::uint64_t value, std::uint64_t divisor,
                                                   std::uint64_t n) {
  constexpr int kLanes = 4;
  constexpr int kVectors = 4;
  constexpr std::uint64_t kGroup = kLanes * kVectors;
  const TSplit s = Split(value);
  const __m256d high = _mm256_set1_pd(s.high);
  const __m256d minusLow = _mm256_set1_pd(-s.low);
  const __m256d step = _mm256_set1_pd(2.0 * kGroup);
  __m256d d[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    const double base = static_cast<double>(divisor + 2 * kLanes * v);
    d[v] = _mm256_add_pd(_mm256_set1_pd(base), _mm256_setr_pd(0, 2, 4, 6));
  }
  for (std::uint64_t first = 0; first < n; first += kGroup) {
    std::uint64_t marks = 0;
    // Unrolled, so that the divisor vectors stay in registers.
#pragma GCC unroll 4
    for (int v = 0; v < kVectors; ++v) {
      const __m256d q = _mm256_round_pd(_mm256_div_pd(high, d[v]),
                                        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
      const __m256d hit = _mm256_cmp_pd(_mm256_fnmadd_pd(q, d[v], high), minusLow, _CMP_EQ_OQ);
      marks |= static_cast<std::uint64_t>(_mm256_movemask_pd(hit)) << (kLanes * v);
      d[v] = _mm256_add_pd(d[v], step);
    }
    if (marks != 0) {
      const std::uint64_t i = Confirm(value, divisor, first, marks, n);
      if (i <= n) return i;
    }
  }
  return n;
}

// The same test eight lanes a vector, the compare results straight in mask registers.
[[gnu::target("avx512f,avx512dq,avx512vl")]] std::uint64_t ScanAvx512(std::uint64_t value,
                                                                      std::uint64_t divisor,
                                                                      std::uint64_t n) {
  constexpr int kLanes = 8;
  constexpr int kVectors = 4;
  constexpr std::uint64_t kGroup = kLanes * kVectors;
  const TSplit s = Split(value);
  const __m512d high = _mm512_set1_pd(s.high);
  const __m512d minusLow = _mm512_set1_pd(-s.low);
  const __m512d step = _mm512_set1_pd(2.0 * kGroup);
  __m512d d[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    const double base = static_cast<double>(divisor + 2 * kLanes * v);
    d[v] = _mm512_add_pd(_mm512_set1_pd(base), _mm512_setr_pd(0, 2, 4, 6, 8, 10, 12, 14));
  }
  for (std::uint64_t first = 0; first < n; first += kGroup) {
    std::uint64_t marks = 0;
#pragma GCC unroll 4
    for (int v = 0; v < kVectors; ++v) {
      // The masked form with every lane set: the plain one trips a false uninitialised-value
      // warning in GCC 12's header, and both compile to the same instruction.
      const __m512d t = _mm512_div_pd(high, d[v]);
      const __m512d q =
          _mm512_mask_roundscale_pd(t, 0xFF, t, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
      const __mmask8 hit = _mm512_cmp_pd_mask(_mm512_fnmadd_pd(q, d[v], high), minusLow, _CMP_EQ_OQ);
      marks |= static_cast<std::uint64_t>(hit) << (kLanes * v);
      d[v] = _mm512_add_pd(d[v], step);
    }
    if (marks != 0) {
      const std::uint64_t i = Confirm(value, divisor, first, marks, n);
      if (i <= n) return i;
    }
  }
  return n;
}

#endif  // QUENDRIL_X86_KERNELS

// The reference loop with the quiet stretches between its events handed to scan, block by block.
bool TrialDivideBlocks(TNumberRow& row, std::int64_t value, const TPumpFn& pump, TScanFn scan) {
  TRun run{row, value};
  for (;;) {
    // A block needs: a divisor in the double-precision range, at least one divisor before the next
    // pump point (countdown 1 means this very divisor pumps), and no factor recorded by this
    // divisor alone (the reference records one whenever the current slot's exponent is set).
    if (run.divisor >= kFloatFrom && run.countdown > 1 && row.Exponent[run.slot] == 0) {
      const auto v = static_cast<std::uint64_t>(run.value);
      const auto d = static_cast<std::uint64_t>(run.divisor);
      // Divisor d + 2i passes the end test after it (v >= (d + 2i + 2)^2) while d + 2i + 2 <= s.
      const std::uint64_t s = ISqrt(v);
      if (d + 2 <= s) {
        const std::uint64_t n = std::min<std::uint64_t>((s - d - 2) / 2 + 1, run.countdown - 1);
        const std::uint64_t i = scan(v, d, n);
        run.divisor += static_cast<std::int64_t>(2 * i);
        run.countdown -= static_cast<std::uint32_t>(i);
      }
    }
    switch (Step(run, pump)) {
      case TStepResult::Continue: break;
      case TStepResult::Complete: return true;
      case TStepResult::Interrupted: return false;
    }
  }
}

#ifdef QUENDRIL_X86_KERNELS
bool CpuHas(TKernel kernel) {
  __builtin_cpu_init();  // may run from a static initialiser, before the library's own
  switch (kernel) {
    case TKernel::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case TKernel::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl");
    default: return true;
  }
}
#else
bool CpuHas(TKernel kernel) { return kernel == TKernel::Reference || kernel == TKernel::Portable; }
#endif

TKernel DetectBestKernel() {
  for (TKernel k : {TKernel::Avx512, TKernel::Avx2}) {
    if (KernelAvailable(k)) return k;
  }
  return TKernel::Portable;
}

TKernel g_selected = BestKernel();

}  // namespace

std::string_view KernelName(TKernel kernel) {
  switch (kernel) {
    case TKernel::Reference: return "reference";
    case TKernel::Portable: return "portable";
    case TKernel::Avx2: return "avx2";
    case TKernel::Avx512: return "avx512";
  }
  return "?";
}

bool KernelAvailable(TKernel kernel) {
  static const bool avx2 = CpuHas(TKernel::Avx2);
  static const bool avx512 = CpuHas(TKernel::Avx512);
  switch (kernel) {
    case TKernel::Reference:
    case TKernel::Portable: return true;
    case TKernel::Avx2: return avx2;
    case TKernel::Avx512: return avx512;
  }
  return false;
}

TKernel BestKernel() {
  static const TKernel best = DetectBestKernel();
  return best;
}

TKernel SelectedKernel() { return g_selected; }

void SelectKernel(TKernel kernel) { g_selected = KernelAvailable(kernel) ? kernel : BestKernel(); }

bool TrialDivide(TNumberRow& row, std::int64_t value, const TPumpFn& pump, TKernel kernel) {
  switch (KernelAvailable(kernel) ? kernel : BestKernel()) {
    case TKernel::Reference: break;
    case TKernel::Portable: return TrialDivideBlocks(row, value, pump, ScanPortable);
#ifdef QUENDRIL_X86_KERNELS
    case TKernel::Avx2: return TrialDivideBlocks(row, value, pump, ScanAvx2);
    case TKernel::Avx512: return TrialDivideBlocks(row, value, pump, ScanAvx512);
#else
    default: break;
#endif
  }
  return TrialDivideReference(row, value, pump);
}
