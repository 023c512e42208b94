// What the block scanners share: their contract, the wheel they step along, the error bound of
// their double-precision test and the exact confirmation of a group that may hold a divisor.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each scanner lives in a file of its own, compiled with its own target flags (scan_avx2.cpp with
// AVX2 and FMA, scan_avx512.cpp with AVX-512). Code compiled for one target must never be picked
// by the linker for a caller compiled for another, so everything defined in this header has
// internal linkage (an unnamed namespace) and uses no standard-library template that might be
// emitted out of line: each scanner file gets its own copy, built for its own target. The scanner
// files themselves call no such template either. The test scanner_symbols builds the three files
// unoptimised (where the least is inlined) and fails on any weak symbol in them.
#pragma once

#include <cstdint>

namespace scan {

// Finds the first i < n for which divisor + 2i divides value; answers n when none does.
// Holds: 2 <= value < 2^63 with no prime factor up to kWheelPrimeMax (13); divisor odd,
// kFloatFrom <= divisor, divisor + 2n <= kMaxTried + 2. Inside trial division every block starts
// at kFloatFrom or later, after every smaller divisor has been divided out, so this always holds
// there. A value with a factor 11 or 13 left would have divisors off the wheel, which no scanner
// tests.
using TScanFn = std::uint64_t (*)(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);

std::uint64_t ScanPortable(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);
std::uint64_t ScanAvx2(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);
std::uint64_t ScanAvx512(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);

namespace {

// The trial-division loop only runs on while value >= divisor^2 with value <= INT64_MAX, so a
// divisor that is tried never exceeds isqrt(INT64_MAX) = 3037000499 and one advanced past it at
// most by 2: every divisor, and its square, fits easily in 64-bit unsigned arithmetic, and every
// divisor a scanner computes (at most a wheel turn past a block's end) is below 2^32.
constexpr std::uint64_t kMaxTried = 3037000499;
static_assert(kMaxTried * kMaxTried <= static_cast<std::uint64_t>(INT64_MAX));
static_assert((kMaxTried + 1) * (kMaxTried + 1) > static_cast<std::uint64_t>(INT64_MAX));

// RemainderBounds, for 2 <= v < 2^63, a divisor d >= kFloatFrom > 2^12, and any of the four
// rounding modes (round to nearest, up, down, toward zero):
//   vh = (double)v is within one unit in the last place of v: doubles from 2^62 on are 2^10 apart,
//   and v is an integer, so |vh - v| <= 2^10 - 1. vh may be 2^63 itself, so vl = v - vh is taken
//   in integer arithmetic. Hence |vh / d - v / d| < 2^10 / 2^12 = 1/4.
//   vh / d <= 2^63 / 2^12 = 2^51, where doubles are at most 2^-2 apart, so the computed quotient
//   t = fl(vh / d) is within 2^-2 of vh / d (less than one unit, whatever the mode).
//   So |t - v / d| < 1/2. If d divides v, v / d is an integer less than 1/2 from t: t rounded to
//   the nearest integer (a rounding whose direction an instruction names, not the current mode)
//   is q = v / d, and r = v - q*d = 0. Whatever q is, r = 0 only when d divides v.
//   Rounded to nearest, |q - v / d| < 1 keeps |r| below d < 2^32; rounded in the current mode
//   (floor or ceiling under the directed modes), |q - v / d| < 3/2, and when d divides v, q is
//   v / d - 1, v / d or v / d + 1: r is -d, 0 or d.
//   (A smaller v only shrinks both errors.)
constexpr std::uint64_t kFloatFrom = 4097;
static_assert(kFloatFrom > 4096 && kFloatFrom % 2 == 1);

// The wheel: inside a block the value has no prime factor up to kWheelPrimeMax left (the loop
// divided them out long before: blocks start at kFloatFrom), so of every kWheel consecutive
// numbers only the kSpokes odd ones prime to kWheel can divide it. Scanners step the wheel from a
// multiple of kWheel, testing the numbers at its spokes in groups of kGroup consecutive spokes:
// the portable scanner a group at a time, the vector scanners one group a lane (TBatchTable).
constexpr std::uint64_t kWheelPrimeMax = 13;
constexpr std::uint64_t kWheel = 2 * 3 * 5 * 7 * 11 * 13;
static_assert(kWheelPrimeMax < kFloatFrom);

constexpr bool OnWheel(std::uint64_t x) {
  return x % 2 != 0 && x % 3 != 0 && x % 5 != 0 && x % 7 != 0 && x % 11 != 0 && x % 13 != 0;
}

constexpr int CountSpokes() {
  int k = 0;
  for (std::uint64_t x = 1; x < kWheel; x += 2) k += OnWheel(x) ? 1 : 0;
  return k;
}
constexpr int kSpokes = CountSpokes();
constexpr int kGroup = 48;
constexpr int kGroups = kSpokes / kGroup;
static_assert(kSpokes % kGroup == 0 && kGroup <= 64);

struct TSpokes {
  std::uint32_t at[kSpokes];
};
constexpr TSpokes MakeSpokes() {
  TSpokes spokes{};
  int k = 0;
  for (std::uint32_t x = 1; x < kWheel; x += 2) {
    if (OnWheel(x)) spokes.at[k++] = x;
  }
  return spokes;
}
constexpr TSpokes kSpokeOffsets = MakeSpokes();
static_assert(kSpokeOffsets.at[0] == 1 && kSpokeOffsets.at[kSpokes - 1] == kWheel - 1);

// Each group's centre, the midpoint of its first and last spoke (an integer: both are odd), and
// every spoke as a double offset from its group's centre, for the portable scanner and, regrouped,
// for the vector scanners (TBatchTable). The divisor at spoke k of the turn at base is base + centre[k / kGroup] +
// offset[k], exact in double precision (every term is an integer below 2^32).
struct alignas(64) TGroupTable {
  double offset[kSpokes];
  std::uint32_t centre[kGroups];
  std::uint32_t last[kGroups];  // the group's last spoke
};
constexpr TGroupTable MakeGroupTable() {
  TGroupTable t{};
  for (int g = 0; g < kGroups; ++g) {
    const std::uint32_t first = kSpokeOffsets.at[g * kGroup];
    t.last[g] = kSpokeOffsets.at[g * kGroup + kGroup - 1];
    t.centre[g] = (first + t.last[g]) / 2;
    for (int k = g * kGroup; k < (g + 1) * kGroup; ++k) {
      t.offset[k] = static_cast<double>(static_cast<std::int64_t>(kSpokeOffsets.at[k]) - t.centre[g]);
    }
  }
  return t;
}
constexpr TGroupTable kGroupTable = MakeGroupTable();

// kReach: the largest distance of a spoke from its group's centre.
constexpr std::uint64_t MakeReach() {
  std::uint64_t m = 0;
  for (int g = 0; g < kGroups; ++g) {
    const std::uint64_t half = (kGroupTable.last[g] - kSpokeOffsets.at[g * kGroup]) / 2;
    m = half > m ? half : m;
  }
  return m;
}
constexpr std::uint64_t kReach = MakeReach();

// EstimateBounds: the quotient without a division.
//
// A group's divisors are d = c + o, c its centre, |o| <= M = kReach. With x = o / c,
//   v / d = (v / c) / (1 + x) = (v / c) (1 - x + x^2 - x^3 + ...).
// Linear estimate, t1 = T - A o with T = v / c, A = v / c^2:
//   v / d - t1 = (v / c) (1 / (1 + x) - (1 - x)) = (v / c) x^2 / (1 + x),
//   in [0, v M^2 / (c^2 (c - M))].
// Quadratic estimate, t2 = T - A o + B o^2 with B = v / c^3:
//   v / d - t2 = -(v / c) x^3 / (1 + x),  at most v M^3 / (c^3 (c - M)) in size.
// With v < 2^63, each is at most 1/4 from these centres on (the smallest c for which
// 2^63 M^k / (c^k (c - M)) <= 1/4 holds, k = 2 and 3):
//   kLinearFrom for t1, kQuadraticFrom for t2. Below kQuadraticFrom a group divides. The vector
//   scanners choose for a batch of groups by its first, smallest, centre (ScanBatches).
// The estimates are evaluated with vh = (double)v in place of v (|vh - v| < 2^10, as in
// RemainderBounds, which moves v / d by less than 2^10 / (c - M) < 2^-11) and in floating point:
// R = fl(1 / c), T = fl(vh R), A = fl(T R), B = fl(A R), each within a relative u = 2^-52 of its
// operation's exact result in any rounding mode. Each product keeps its factors' relative errors
// and adds its own: T, A and B are within (1 + u)^2 - 1, (1 + u)^4 - 1 and (1 + u)^6 - 1, a hair
// over 2u, 4u and 6u, of vh / c, vh / c^2 and vh / c^3. t1 = fl(T - A o) by one fused
// multiply-add, and t2 = fl(fl(B o - A) o + T) by two (without fused operations, each product is
// rounded as well). As M / c < 2^-14, |A o| <= 2^-14 T, |B o^2| <= 2^-28 T and |t| < 1.001 T.
// So the errors come to: T's own, under 2.01u T; the last rounding, under 1.01u T; the term in o
// (A's 4.01u, its product's rounding u, and for t2 the inner rounding u |B o - A| and B o's
// 6.01u 2^-14 A, all times |o|), under 7u 2^-14 T. Together under 3.1u T < 4u T = 2^-50 T, and
// T < 2^63 / 2^21 = 2^42 (static_assert below): under 2^-8.
// Altogether |t - v / d| < 1/4 + 2^-8 + 2^-11 < 1/2: rounded to the nearest integer (by the
// instruction's own mode), t is v / d whenever d divides v, and the remainder test of
// RemainderBounds decides exactly as after a division; rounded up or down, t is v / d - 1, v / d
// or v / d + 1, as there.
__extension__ using TWide = unsigned __int128;  // GCC and Clang on 64-bit targets

// The smallest c > M with 4 * 2^63 * M^k <= c^k (c - M).
constexpr std::uint64_t EstimateFrom(int k) {
  const auto holds = [k](std::uint64_t c) {
    TWide lhs = TWide{4} << 63;
    TWide rhs = c - kReach;
    for (int i = 0; i < k; ++i) {
      lhs *= kReach;
      rhs *= c;
    }
    return lhs <= rhs;
  };
  std::uint64_t lo = kReach + 1, hi = kMaxTried;  // holds(hi); find the smallest that holds
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (holds(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}
constexpr std::uint64_t kLinearFrom = EstimateFrom(2);
constexpr std::uint64_t kQuadraticFrom = EstimateFrom(3);
static_assert(kQuadraticFrom - kReach > (std::uint64_t{1} << 21));
static_assert(kReach < (kQuadraticFrom >> 14));
static_assert(kQuadraticFrom < kLinearFrom && kLinearFrom < kMaxTried);

// How a group at centre c finds each lane's quotient: by dividing, or by the estimate of order 2
// or 1 (EstimateBounds).
enum class TEstimate { Divide, Quadratic, Linear };
inline TEstimate EstimateFor(std::uint64_t centre) {
  return centre >= kLinearFrom ? TEstimate::Linear
         : centre >= kQuadraticFrom ? TEstimate::Quadratic
                                    : TEstimate::Divide;
}

// A group of the wheel, by the turn it lies in and its number in the turn.
struct TGroupCursor {
  std::uint64_t base;  // a multiple of kWheel
  int group;

  void Next() {
    if (++group == kGroups) {
      group = 0;
      base += kWheel;
    }
  }
  int FirstSpoke() const { return group * kGroup; }
  std::uint64_t Centre() const { return base + kGroupTable.centre[group]; }
  // The number at the group's first spoke.
  std::uint64_t Start() const { return base + kSpokeOffsets.at[FirstSpoke()]; }
};

// The first group whose last spoke is divisor or beyond.
inline TGroupCursor FirstGroup(std::uint64_t divisor) {
  const auto at = static_cast<std::uint32_t>(divisor % kWheel);
  int lo = 0, hi = kGroups;  // the first group g with last[g] >= at, or kGroups
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (kGroupTable.last[mid] >= at) hi = mid;
    else lo = mid + 1;
  }
  TGroupCursor cursor{divisor - divisor % kWheel, lo};
  if (lo == kGroups) {
    cursor.group = kGroups - 1;
    cursor.Next();
  }
  return cursor;
}

// Groups are handled kBatch at a time: their centres, and the terms of their estimates, come from
// one vector of centres.
constexpr int kBatch = 8;
constexpr int kBatches = kGroups / kBatch;
static_assert(kGroups % kBatch == 0);

// The wheel's groups in batches of kBatch consecutive groups, the batches of a turn starting at
// groups 0, kBatch, 2 kBatch, ..., for the vector scanners, which give each lane one group of a
// batch: row k of a batch holds spoke k of each of its groups, as a double offset from that
// group's centre, so one load gives every lane its next divisor. The divisor in lane j at row k of
// batch b in the turn at base is base + centre[b][j] + offset[b][k][j] (as in TGroupTable).
struct alignas(64) TBatchTable {
  double offset[kBatches][kGroup][kBatch];
  double centre[kBatches][kBatch];
};
constexpr TBatchTable MakeBatchTable() {
  TBatchTable t{};
  for (int b = 0; b < kBatches; ++b) {
    for (int j = 0; j < kBatch; ++j) {
      const int g = b * kBatch + j;
      t.centre[b][j] = kGroupTable.centre[g];
      for (int k = 0; k < kGroup; ++k) t.offset[b][k][j] = kGroupTable.offset[g * kGroup + k];
    }
  }
  return t;
}
constexpr TBatchTable kBatchTable = MakeBatchTable();

// Confirms the group of spokes from spoke `first` of the turn at base, in divisor order, with an
// exact integer remainder: answers the index (counted in the block's divisors from divisor) of
// the first that lies inside the block [divisor, end) and divides value, n when the group
// reaches the block's end first, and n + 1 when neither happens (the scan goes on). Numbers
// below divisor lie before the block and are passed over.
inline std::uint64_t ConfirmGroup(std::uint64_t value, std::uint64_t divisor, std::uint64_t n,
                                  std::uint64_t base, int first) {
  const std::uint64_t end = divisor + 2 * n;
  for (int k = first; k < first + kGroup; ++k) {
    const std::uint64_t d = base + kSpokeOffsets.at[k];
    if (d < divisor) continue;
    if (d >= end) return n;
    if (value % d == 0) return (d - divisor) / 2;
  }
  return n + 1;
}

// The block loop of the portable scanner: steps through the groups from the one holding divisor,
// kBatch at a time, until a group starts at or past the block's end. For each batch,
// terms(centres, how) works out the terms of the estimate (EstimateBounds) from the batch's
// centres (nothing when how is Divide); test(j, cursor, how) answers whether group j of the batch
// may hold a divisor, which ConfirmGroup then settles. Every group of a batch lies at or above
// the first one's centre, so how, chosen by that centre, holds for all of them.
template <class TTerms, class TTest>
inline std::uint64_t ScanGroups(std::uint64_t value, std::uint64_t divisor, std::uint64_t n,
                                TTerms terms, TTest test) {
  const std::uint64_t end = divisor + 2 * n;
  TGroupCursor cursor = FirstGroup(divisor);
  for (;;) {
    alignas(64) double centres[kBatch];
    TGroupCursor ahead = cursor;
    for (int j = 0; j < kBatch; ++j) {
      centres[j] = static_cast<double>(ahead.Centre());
      ahead.Next();
    }
    const TEstimate how = EstimateFor(cursor.Centre());
    terms(centres, how);
    for (int j = 0; j < kBatch; ++j) {
      if (cursor.Start() >= end) return n;
      if (test(j, cursor, how)) {
        const std::uint64_t i = ConfirmGroup(value, divisor, n, cursor.base, cursor.FirstSpoke());
        if (i <= n) return i;
      }
      cursor.Next();
    }
  }
}

// The block loop of the vector scanners: steps through the batches of groups from the one holding
// the group of divisor until a batch starts at or past the block's end. For each batch,
// mayDivide(base, batch, how) answers a bit for each of its groups that may hold a divisor (bit j
// for group j), which ConfirmGroup then settles in divisor order. A batch's groups before the
// block's first one are tested too and passed over by ConfirmGroup, as are those past its end; how
// is chosen by the batch's first centre, the smallest.
template <class TMayDivide>
inline std::uint64_t ScanBatches(std::uint64_t value, std::uint64_t divisor, std::uint64_t n,
                                 TMayDivide mayDivide) {
  const std::uint64_t end = divisor + 2 * n;
  const TGroupCursor first = FirstGroup(divisor);
  std::uint64_t base = first.base;
  int batch = first.group / kBatch;
  for (;;) {
    const int spoke = batch * kBatch * kGroup;
    if (base + kSpokeOffsets.at[spoke] >= end) return n;
    unsigned hits = mayDivide(base, batch, EstimateFor(base + kGroupTable.centre[batch * kBatch]));
    while (hits != 0) {
      const int j = __builtin_ctz(hits);
      const std::uint64_t i = ConfirmGroup(value, divisor, n, base, spoke + j * kGroup);
      if (i <= n) return i;
      hits &= hits - 1;
    }
    if (++batch == kBatches) {
      batch = 0;
      base += kWheel;
    }
  }
}

// The double nearest value in the current rounding mode, and value minus it, exact as a (small)
// integer.
struct TSplit {
  double high;
  double low;
};
inline TSplit Split(std::uint64_t value) {
  const double high = static_cast<double>(value);
  // high <= 2^63 converts back exactly; the difference wraps in unsigned arithmetic and is read
  // back as the signed integer it is, below 2^10 in size.
  const auto low = static_cast<std::int64_t>(value - static_cast<std::uint64_t>(high));
  return {high, static_cast<double>(low)};
}

}  // namespace
}  // namespace scan
