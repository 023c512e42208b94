// Every trial-division kernel against an oracle built from the factors, and against the reference.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each kernel must leave the reference loop's table and call the pump at its divisors, also when
// the pump stops the run or resets the row, and in every floating-point rounding mode; each
// scanner must find a block's first divisor wherever on its wheel the block starts and ends, at
// every spoke, and on both sides of the points where its quotient estimates take over. Runs
// longer than 10^8 divisors (0.1 to 7 s each) go
// through the shipped kernel only, and some not at all, unless QUENDRIL_LONG_TESTS=1, which runs
// every case through every kernel and widens the random sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "rounding_mode.h"
#include "rows.h"
#include "scanners.h"
#include "trial_division.h"
#include "trial_oracle.h"

namespace {

using oracle::u64;
using TFactors = std::vector<std::pair<u64, int>>;

bool LongTests() {
  const char* v = std::getenv("QUENDRIL_LONG_TESTS");
  return v != nullptr && *v != '\0' && std::string(v) != "0";
}

// Runs past this many divisors count as long.
constexpr u64 kLongRun = 100'000'000;

// What a run leaves: whether it completed, all sixteen slots as they stand, the pump divisors.
struct TRecord {
  bool complete = false;
  std::vector<std::pair<std::int64_t, int>> slots;
  std::vector<std::int64_t> pumps;
  bool operator==(const TRecord&) const = default;
};

void PrintTo(const TRecord& r, std::ostream* os) {
  *os << (r.complete ? "complete" : "interrupted") << "; slots";
  for (const auto& [factor, exponent] : r.slots) *os << ' ' << factor << '^' << exponent;
  *os << "; " << r.pumps.size() << " pumps";
  for (std::size_t i = 0; i < r.pumps.size(); ++i) {
    if (i < 3 || i + 3 >= r.pumps.size()) *os << ' ' << r.pumps[i];
    else if (i == 3) *os << " ...";
  }
}

// What the pump does at its k-th call, counted from 1: reset the row (as its reset button does)
// at clearAt, answer false at stopAt; 0 means never.
struct TPumpPlan {
  int clearAt = 0;
  int stopAt = 0;
};

TRecord RunKernel(TKernel kernel, std::int64_t value, TPumpPlan plan = {}) {
  FakeWindow window;  // a zeroed table, and a row 1 that ClearRow can reset
  TRecord record;
  const TPumpFn pump = [&](std::int64_t divisor) {
    record.pumps.push_back(divisor);
    const auto k = static_cast<int>(record.pumps.size());
    if (k == plan.clearAt) ClearRow(1);
    return k != plan.stopAt;
  };
  record.complete = TrialDivide(Rows[1], value, pump, kernel);
  for (std::size_t slot = 1; slot <= kSlotCount; ++slot) {
    record.slots.emplace_back(Rows[1].Factor[slot], Rows[1].Exponent[slot]);
  }
  return record;
}

TRecord Expected(const TFactors& factors) {
  const oracle::TExpected e = oracle::Expect(factors, kYieldInterval);
  TRecord record{true, {}, e.pumps};
  for (const auto& slot : e.table) record.slots.push_back(slot);
  record.slots.resize(kSlotCount, {0, 0});
  return record;
}

u64 Product(const TFactors& factors) {
  oracle::u128 product = 1;
  for (const auto& [p, e] : factors) {
    for (int i = 0; i < e; ++i) product *= p;
  }
  EXPECT_LE(product, static_cast<oracle::u128>(INT64_MAX));
  return static_cast<u64>(product);
}

// The prime factors of n, by plain trial division; for the small values of the sweeps.
TFactors FactorSlowly(u64 n) {
  TFactors factors;
  for (u64 p = 2; p * p <= n; ++p) {
    int e = 0;
    for (; n % p == 0; n /= p) ++e;
    if (e != 0) factors.emplace_back(p, e);
  }
  if (n > 1) factors.emplace_back(n, 1);
  return factors;
}

// What a case asks beyond one run of every kernel in the default rounding mode.
enum TReach {
  kOnce,
  kLongOnlyWhenAsked,        // a long run left to QUENDRIL_LONG_TESTS
  kAlsoEveryRoundingMode,  // a short hard run, again in each rounding mode
};

struct TCase {
  const char* name;
  TFactors factors;
  TReach reach = kOnce;
};

// Checks kernel on every case against the oracle; long runs as the file's header says.
void ExpectCases(TKernel kernel, const std::vector<TCase>& cases) {
  for (const TCase& c : cases) {
    for (const auto& [p, e] : c.factors) ASSERT_TRUE(oracle::IsPrime(p)) << c.name << ": " << p;
    const TRecord expected = Expected(c.factors);
    const bool isLong = oracle::Expect(c.factors).Tried() > kLongRun;
    if (isLong && !LongTests() && (c.reach == kLongOnlyWhenAsked || kernel != BestKernel())) {
      continue;
    }
    EXPECT_EQ(RunKernel(kernel, static_cast<std::int64_t>(Product(c.factors))), expected) << c.name;
  }
}

class KernelTest : public testing::TestWithParam<TKernel> {
 protected:
  void SetUp() override {
    if (!KernelAvailable(GetParam())) {
      GTEST_SKIP() << KernelName(GetParam()) << " is not built in or not supported by this CPU";
    }
  }
};

// The hard inputs: the largest values, the end test at the top of the divisor range, the double
// nearest the value rounding up to 2^63, factors in the first double-precision divisors. The short
// runs near 2^63 and around 2^12 are run again in every rounding mode (ExactInEveryRoundingMode).
const std::vector<TCase>& HardCases() {
  static const std::vector<TCase> cases = {
      // Long runs: about 5 x 10^8 and 1.5 x 10^9 divisors.
      {"largest prime below 10^18", {{999999999999999989, 1}}},
      {"second largest prime below 10^18", {{999999999999999967, 1}}, kLongOnlyWhenAsked},
      {"two largest primes below 10^9", {{999999929, 1}, {999999937, 1}}},
      {"largest prime below 2^63", {{9223372036854775783, 1}}},
      {"square of the largest prime below isqrt(2^63)", {{3037000493, 2}}},
      {"square of the prime before it", {{3037000453, 2}}, kLongOnlyWhenAsked},
      {"the two largest primes below isqrt(2^63)", {{3037000453, 1}, {3037000493, 1}},
       kLongOnlyWhenAsked},
      // Near 2^63, where the double nearest the value is 2^63 itself, with short runs.
      {"2^63 - 31: two primes", {{584911, 1}, {15768846947407, 1}}, kAlsoEveryRoundingMode},
      {"2^63 - 45: three primes from 4481", {{4481, 1}, {63601, 1}, {32363153923, 1}},
       kAlsoEveryRoundingMode},
      {"2^63 - 67: three primes past the first pump", {{75883, 1}, {299881, 1}, {405318367, 1}},
       kAlsoEveryRoundingMode},
      {"2^63 - 139: four primes from 4409", {{4409, 1}, {41341, 1}, {70823, 1}, {714487, 1}},
       kAlsoEveryRoundingMode},
      {"INT64_MAX", {{7, 2}, {73, 1}, {127, 1}, {337, 1}, {92737, 1}, {649657, 1}},
       kAlsoEveryRoundingMode},
      // Powers and many factors.
      {"2^59", {{2, 59}}},
      {"2^62", {{2, 62}}},
      {"10^18", {{2, 18}, {5, 18}}, kAlsoEveryRoundingMode},
      {"first fifteen primes",
       {{2, 1}, {3, 1}, {5, 1}, {7, 1}, {11, 1}, {13, 1}, {17, 1}, {19, 1}, {23, 1}, {29, 1},
        {31, 1}, {37, 1}, {41, 1}, {43, 1}, {47, 1}}},
      {"eighteen nines", {{3, 4}, {7, 1}, {11, 1}, {13, 1}, {19, 1}, {37, 1}, {52579, 1}, {333667, 1}}},
      {"worked example 600851475143", {{71, 1}, {839, 1}, {1471, 1}, {6857, 1}}},
      // Around 2^12, where double precision takes over from integer division.
      {"4093 * 4099", {{4093, 1}, {4099, 1}}},
      {"4093^2", {{4093, 2}}},
      {"4099^2", {{4099, 2}}},
      {"4099^5", {{4099, 5}}},
      {"4093^2 * 4099^3", {{4093, 2}, {4099, 3}}, kAlsoEveryRoundingMode},
      {"4099 * a prime near 2^40", {{4099, 1}, {1099511627791, 1}}, kAlsoEveryRoundingMode},
      {"4127, the last lane of the first group, times a large prime", {{4127, 1}, {1099511627791, 1}}},
      // Values 511 from the nearest double, the widest gap below 2^63, whose smallest factor lies
      // just below 2^12 (integer division must find it) or just above (double precision must).
      {"1031 * ..., 511 below its double", {{1031, 1}, {28387, 1}, {52697, 1}, {4490779, 1}}},
      {"1031 * ..., 511 above its double", {{1031, 1}, {31751, 1}, {57809, 1}, {3654913, 1}}},
      {"4099 * ..., 511 below its double", {{4099, 1}, {37369, 1}, {39293, 1}, {1174721, 1}},
       kAlsoEveryRoundingMode},
      {"4099 * ..., 511 above its double", {{4099, 1}, {35267, 1}, {51593, 1}, {930289, 1}},
       kAlsoEveryRoundingMode},
  };
  return cases;
}

TEST_P(KernelTest, HardCasesMatchTheOracle) { ExpectCases(GetParam(), HardCases()); }

// Every value 2 to 100, and every value around 4099^2, where the first double-precision blocks
// begin and the end test falls among them.
TEST_P(KernelTest, ValueWindowsMatchTheOracle) {
  std::vector<u64> values;
  for (u64 n = 2; n <= 100; ++n) values.push_back(n);
  for (u64 n = 4099 * 4099 - 1500; n <= 4099 * 4099 + 1500; ++n) values.push_back(n);
  for (u64 n : values) {
    EXPECT_EQ(RunKernel(GetParam(), static_cast<std::int64_t>(n)), Expected(FactorSlowly(n))) << n;
    if (HasFailure()) return;
  }
}

// Factors placed at each edge a fast kernel has: the lanes of the first groups, the divisors
// around a pump point (the block before it, the divisor tried in the pumping pass, the block
// after it), with and without an earlier factor, and the end-test bound of twin and near primes.
TEST_P(KernelTest, FactorsAtBlockEdgesMatchTheOracle) {
  std::vector<TCase> cases;
  std::vector<std::string> names;
  names.reserve(1000);
  auto add = [&](std::string name, TFactors factors) {
    names.push_back(std::move(name));
    cases.push_back({names.back().c_str(), std::move(factors)});
  };
  // Lanes: p found inside a block that runs on (the cofactor near 1000p keeps the bound far off),
  // and p found at the end-test bound (cofactor the next prime).
  auto around = [&](const char* what, TFactors before, u64 from, u64 to) {
    for (u64 p = oracle::PrimeFrom(from); p <= to; p = oracle::PrimeFrom(p + 1)) {
      TFactors inside = before;
      inside.emplace_back(p, 1);
      inside.emplace_back(oracle::PrimeFrom(p * 1000), 1);
      add(std::string(what) + ": " + std::to_string(p) + " inside a block", inside);
      TFactors atBound = before;
      atBound.emplace_back(p, 1);
      atBound.emplace_back(oracle::PrimeFrom(p + 1), 1);
      add(std::string(what) + ": " + std::to_string(p) + " at the bound", atBound);
    }
  };
  around("first groups", {}, 4097, 4097 + 2 * 96);
  around("first pump", {}, 130001 - 140, 130001 + 140);
  around("second pump", {{3, 2}}, 260001 - 70, 260001 + 70);
  around("first pump after 5003", {{5003, 1}}, 135003 - 70, 135003 + 70);
  // Primes whose end test falls just before, on, or just after a pump point: the largest prime
  // below D^2 ends the run at D, the smallest one from (D - 2)^2 at D too.
  for (u64 pumpAt : {130001ULL, 260001ULL}) {
    for (u64 end = pumpAt - 2; end <= pumpAt + 4; end += 2) {
      const u64 below = oracle::PrimeTo(end * end - 1);
      const u64 from = oracle::PrimeFrom((end - 2) * (end - 2));
      add("ends at " + std::to_string(end) + ": " + std::to_string(below), {{below, 1}});
      add("ends at " + std::to_string(end) + ": " + std::to_string(from), {{from, 1}});
    }
  }
  // A factor at each spoke of the first two groups of the scanners' wheel, of the last group of
  // the first batch and the first of the next, and of the last group of the turn, found inside a
  // block or at the bound: the next block starts just past it, at as many wheel positions.
  // (FactorsAtEverySpoke puts one at every spoke, block by block.)
  for (int group : {0, 1, scan::kBatch - 1, scan::kBatch, scan::kGroups - 1}) {
    for (int k = group * scan::kGroup; k < (group + 1) * scan::kGroup; ++k) {
      u64 p = scan::kWheel + scan::kSpokeOffsets.at[k];
      while (!oracle::IsPrime(p)) p += scan::kWheel;
      around("spoke", {}, p, p);
    }
  }
  // The same as the first double-precision blocks begin, the end at every odd wheel position.
  for (u64 end = 4097; end <= 4097 + 2 * 105; end += 2) {
    add("ends at " + std::to_string(end), {{oracle::PrimeTo(end * end - 1), 1}});
  }
  // Close pairs and powers: the bound lands on or right after the smaller factor.
  for (u64 base : {4099ULL, 100003ULL, 2000003ULL}) {
    const u64 p = oracle::PrimeFrom(base);
    for (u64 q = oracle::PrimeFrom(p + 1); q <= p + 40; q = oracle::PrimeFrom(q + 1)) {
      add(std::to_string(p) + " * " + std::to_string(q), {{p, 1}, {q, 1}});
    }
    add(std::to_string(p) + "^2", {{p, 2}});
    add(std::to_string(p) + "^2 * next prime", {{p, 2}, {oracle::PrimeFrom(p + 1), 1}});
    if (p < 3000000) add(std::to_string(p) + "^3", {{p, 3}});
  }
  ExpectCases(GetParam(), cases);
}

// Blocks that start and end at every position of the scanners' wheel (each odd residue modulo
// scan::kWheel), in the first double-precision turns, around 2^31 and at the top of the divisor
// range, each with a divisor first in the block, last in it, just before it and just past it.
struct TWheelBlock {
  u64 value;
  u64 divisor;
  u64 n;
};

using scan::OnWheel;

// The first i < n with divisor + 2i dividing value, n if none: every divisor tried.
u64 FirstDividing(const TWheelBlock& b) {
  for (u64 i = 0; i < b.n; ++i) {
    if (b.value % (b.divisor + 2 * i) == 0) return i;
  }
  return b.n;
}

// The largest multiplier prime to the wheel that keeps d times it at most INT64_MAX.
u64 LargestCofactor(u64 d) {
  u64 m = static_cast<u64>(INT64_MAX) / d;
  while (!OnWheel(m)) --m;
  return m;
}

// bases: multiples of scan::kWheel. Blocks start at every odd position of the turn after base
// from kFloatFrom on (every stride-th when stride > 1), each with 0 to 3 divisors, so that their
// ends fall on every position too; every 401st start also with blocks across
// groups, batches of groups and a whole turn.
std::vector<TWheelBlock> WheelBlocks(const std::vector<u64>& bases, u64 stride) {
  constexpr u64 kWheel = scan::kWheel;
  std::vector<TWheelBlock> blocks;
  const u64 longStride = std::max<u64>(stride, 401);
  for (u64 base : bases) {
    // A cofactor that takes the value close to 2^63, where the double nearest it is furthest off,
    // and none (the value is the edge divisor itself).
    const u64 big = oracle::PrimeTo(static_cast<u64>(INT64_MAX) / (base + 3 * kWheel));
    for (u64 divisor = base + 1, at = 0; divisor < base + kWheel; divisor += 2 * stride, at += stride) {
      if (divisor < scan::kFloatFrom) continue;
      std::vector<u64> lengths = {0, 1, 2, 3};
      if (at % longStride == 0) {
        for (u64 n : {u64{47}, u64{300}, u64{1300}, u64{2600}, kWheel / 2 + 1}) lengths.push_back(n);
      }
      for (u64 n : lengths) {
        const u64 end = divisor + 2 * n;
        u64 first = divisor, last = end - 2, before = divisor - 2, after = end;
        while (!OnWheel(first)) first += 2;
        while (n != 0 && !OnWheel(last)) last -= 2;
        while (!OnWheel(before)) before -= 2;
        while (!OnWheel(after)) after += 2;
        for (u64 edge : {first, last, before, after}) {
          if (n == 0 && edge == last) continue;
          blocks.push_back({edge, divisor, n});
          blocks.push_back({edge * big, divisor, n});
        }
        // Two divisors close together: the one before the block must not hide the first in it,
        // nor the last in it the one past it.
        if (before <= static_cast<u64>(INT64_MAX) / first) blocks.push_back({before * first, divisor, n});
        if (n != 0 && last <= static_cast<u64>(INT64_MAX) / after) blocks.push_back({last * after, divisor, n});
      }
    }
  }
  return blocks;
}

const std::vector<u64> kWheelBases = {0, (u64{1} << 31) / scan::kWheel * scan::kWheel,
                                      3037000501 / scan::kWheel * scan::kWheel - 2 * scan::kWheel};

void ExpectBlocks(TKernel kernel, const std::vector<TWheelBlock>& blocks) {
  for (const TWheelBlock& b : blocks) {
    ASSERT_TRUE(OnWheel(b.value) && b.value <= static_cast<u64>(INT64_MAX)) << b.value;
    ASSERT_TRUE(b.divisor % 2 == 1 && b.divisor >= scan::kFloatFrom) << b.divisor;
    ASSERT_LE(b.n, 3037000501u / 2);  // so that the sum below cannot wrap
    ASSERT_LE(b.divisor + 2 * b.n, 3037000501u);
    EXPECT_EQ(ScanBlock(kernel, b.value, b.divisor, b.n), FirstDividing(b))
        << "value " << b.value << ", block from " << b.divisor << " (" << b.divisor % scan::kWheel
        << " on the wheel), " << b.n << " divisors";
    if (testing::Test::HasFailure()) return;
  }
}

TEST_P(KernelTest, BlocksStartAndEndAtEveryWheelPosition) {
  ExpectBlocks(GetParam(), WheelBlocks(kWheelBases, 1));
}

// A factor at every spoke of the wheel, in a value near 2^63 (the factor times the largest
// cofactor that keeps it in range), in a turn where the scanners divide, one where they use the
// quadratic estimate and the top turn of the range, where they use the linear one: the factor
// first in its block, inside a block from its group's first spoke, last in a block and just past
// one.
TEST_P(KernelTest, FactorsAtEverySpoke) {
  constexpr u64 kWheel = scan::kWheel;
  for (u64 base : {kWheel, (scan::kQuadraticFrom / kWheel + 1) * kWheel, kWheelBases.back() + kWheel}) {
    std::vector<TWheelBlock> blocks;
    for (int k = 0; k < scan::kSpokes; ++k) {
      const u64 d = base + scan::kSpokeOffsets.at[k];
      const u64 value = d * LargestCofactor(d);
      const u64 groupStart = base + scan::kSpokeOffsets.at[k / scan::kGroup * scan::kGroup];
      const u64 from = std::max<u64>(groupStart, scan::kFloatFrom) | 1;
      blocks.push_back({value, d, 1});
      blocks.push_back({value, from, (d - from) / 2 + 130});
      blocks.push_back({value, from, (d - from) / 2 + 1});
      blocks.push_back({value, from, (d - from) / 2});
    }
    SCOPED_TRACE("turn from " + std::to_string(base));
    ExpectBlocks(GetParam(), blocks);
    if (HasFailure()) return;
  }
}

// The switch-over points are the least group centres from which the estimates are within 1/4
// (EstimateBounds in scanners.h), worked out here again in long double; the reach is the
// widest half-span of a group.
TEST(ScannerEstimates, SwitchOverPointsAreTheLeastWhereTheBoundHolds) {
  u64 reach = 0;
  for (int g = 0; g < scan::kGroups; ++g) {
    reach = std::max<u64>(reach, (scan::kSpokeOffsets.at[g * scan::kGroup + scan::kGroup - 1] -
                                  scan::kSpokeOffsets.at[g * scan::kGroup]) / 2);
  }
  EXPECT_EQ(reach, scan::kReach);
  const long double m = static_cast<long double>(reach);
  const long double v = 9223372036854775808.0L;  // 2^63
  const auto error = [&](u64 centre, int order) {
    const long double c = static_cast<long double>(centre);
    long double e = v / (c - m);
    for (int i = 0; i < order + 1; ++i) e *= m / c;
    return e;
  };
  EXPECT_LE(error(scan::kLinearFrom, 1), 0.25L);
  EXPECT_GT(error(scan::kLinearFrom - 1, 1), 0.25L);
  EXPECT_LE(error(scan::kQuadraticFrom, 2), 0.25L);
  EXPECT_GT(error(scan::kQuadraticFrom - 1, 2), 0.25L);
}

// Factors at every spoke of the last group before each switch-over point and the first after it,
// in values near 2^63, in blocks that start at either group (a batch of groups takes the way its
// first group's centre allows), four groups before, or at the factor, and end at it, just past it
// or after the second group; in all four rounding modes.
TEST_P(KernelTest, FactorsAtTheSwitchOverPoints) {
  std::vector<TWheelBlock> blocks;
  for (u64 from : {scan::kQuadraticFrom, scan::kLinearFrom}) {
    scan::TGroupCursor early = scan::FirstGroup(from - 8 * scan::kWheel / scan::kGroups);
    scan::TGroupCursor below = early;
    for (int i = 0; i < 4; ++i) below.Next();
    ASSERT_LT(below.Centre(), from);
    scan::TGroupCursor above = below;
    above.Next();
    while (above.Centre() < from) {
      below = above;
      above.Next();
      early.Next();
    }
    ASSERT_NE(scan::EstimateFor(below.Centre()), scan::EstimateFor(above.Centre()));
    scan::TGroupCursor past = above;
    past.Next();
    const u64 end = past.Start();
    for (const scan::TGroupCursor& group : {below, above}) {
      for (int k = group.FirstSpoke(); k < group.FirstSpoke() + scan::kGroup; ++k) {
        const u64 d = group.base + scan::kSpokeOffsets.at[k];
        const u64 value = d * LargestCofactor(d);
        for (u64 start : {early.Start(), below.Start(), above.Start(), d}) {
          if (start > d) continue;
          blocks.push_back({value, start, (end - start) / 2});
          blocks.push_back({value, start, (d - start) / 2 + 1});
          blocks.push_back({value, start, (d - start) / 2});
        }
      }
    }
  }
  for (const auto& m : kRoundingModes) {
    SCOPED_TRACE(m.name);
    const TRoundingMode mode(m.mode);
    ASSERT_TRUE(mode.ok());
    ExpectBlocks(GetParam(), blocks);
    if (HasFailure()) return;
  }
}

// The vector scanners give each lane one group of a batch of kBatch consecutive groups, a turn
// of the wheel holding kBatches batches; the estimate a batch takes is chosen by its first group.
// In every batch of four turns (one where the scanners divide, the turns holding each switch-over
// point, where batches of both kinds meet, and the top turn of the range), factors near 2^63 at the
// first and last spoke of the first two and the last two groups of the batch, in blocks that
// start at the batch's first spoke, in the previous batch's last group, a whole turn before, or at
// the factor, and end at it, just before it or a batch past it; and pairs of factors in the first
// and the last group of one batch, in blocks that start before, between and after them. In all
// four rounding modes.
TEST_P(KernelTest, FactorsAtBatchEdges) {
  constexpr u64 kWheel = scan::kWheel;
  constexpr int kSpan = scan::kBatch * scan::kGroup;  // spokes a batch
  const auto at = [](u64 base, int spoke) {  // the number at a spoke, counted on from base's turn
    return base + spoke / scan::kSpokes * kWheel + scan::kSpokeOffsets.at[spoke % scan::kSpokes];
  };
  std::vector<TWheelBlock> blocks;
  for (u64 base : {kWheel, scan::kQuadraticFrom / kWheel * kWheel,
                   scan::kLinearFrom / kWheel * kWheel, kWheelBases.back() + kWheel}) {
    for (int batch = 0; batch < scan::kBatches; ++batch) {
      const int first = batch * kSpan;  // the batch's first spoke in the turn
      const u64 batchStart = at(base, first);
      // The previous batch's last group, and the batch after the next.
      const u64 before = at(base - kWheel, first - scan::kGroup + scan::kSpokes);
      const u64 batchPast = at(base, first + 2 * kSpan);
      const u64 turnBefore = at(base - kWheel, first);
      for (int lane : {0, 1, scan::kBatch - 2, scan::kBatch - 1}) {
        for (int k : {0, scan::kGroup - 1}) {
          const u64 d = at(base, first + lane * scan::kGroup + k);
          const u64 value = d * oracle::PrimeTo(static_cast<u64>(INT64_MAX) / d);
          for (u64 start : {batchStart, before, turnBefore, d}) {
            if (start > d || start < scan::kFloatFrom) continue;
            blocks.push_back({value, start, (d - start) / 2 + 1});
            blocks.push_back({value, start, (d - start) / 2});
            blocks.push_back({value, start, (batchPast - start) / 2});
          }
        }
      }
      // Two factors in one batch: the first spoke's group ends with one, the last group starts
      // with the other.
      const u64 low = at(base, first + scan::kGroup - 1);
      const u64 high = at(base, first + kSpan - scan::kGroup);
      for (u64 start : {batchStart, low, low + 2, high, high + 2}) {
        blocks.push_back({low * high, start, (batchPast - start) / 2});
        if (start <= high) blocks.push_back({low * high, start, (high - start) / 2});
      }
    }
  }
  for (const auto& m : kRoundingModes) {
    SCOPED_TRACE(m.name);
    const TRoundingMode mode(m.mode);
    ASSERT_TRUE(mode.ok());
    ExpectBlocks(GetParam(), blocks);
    if (HasFailure()) return;
  }
}

// Under the directed modes the double nearest a value and each quotient may be a whole unit off:
// blocks at every seventh wheel position and the short hard cases marked for it, in each of the
// four modes. Values
// near 2^63 (the widest gap between doubles) with a factor among the first double-precision
// divisors are where a scanner that rounds in the current mode misses a factor.
TEST_P(KernelTest, ExactInEveryRoundingMode) {
  std::vector<TCase> cases;
  for (const TCase& c : HardCases()) {
    if (c.reach == kAlsoEveryRoundingMode) cases.push_back(c);
  }
  ASSERT_FALSE(cases.empty());
  const std::vector<TWheelBlock> blocks = WheelBlocks({kWheelBases.front(), kWheelBases.back()}, 7);
  for (const auto& m : kRoundingModes) {
    SCOPED_TRACE(m.name);
    const TRoundingMode mode(m.mode);
    ASSERT_TRUE(mode.ok());
    ExpectCases(GetParam(), cases);
    ExpectBlocks(GetParam(), blocks);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(AllKernels, KernelTest, testing::ValuesIn(BuiltKernels()),
                         [](const auto& info) { return std::string(KernelName(info.param)); });

// The fast kernels against the reference itself, where the pump stops the run or resets the row.
class FastKernelTest : public KernelTest {};

// Numbers with factors on both sides of several pump points, and a cofactor that keeps the run
// going for a few more.
std::vector<std::int64_t> Spread() {
  std::vector<std::int64_t> values;
  for (const TFactors& factors : std::vector<TFactors>{
           {{3, 2}, {200003, 1}, {oracle::PrimeFrom(4'000'000'000'000), 1}},
           {{3, 1}, {200003, 1}, {1000003, 1}, {oracle::PrimeFrom(14'000'000), 1}},
           {{4099, 1}, {oracle::PrimeFrom(500'000'000'000), 1}},
       }) {
    values.push_back(static_cast<std::int64_t>(Product(factors)));
  }
  return values;
}

TEST_P(FastKernelTest, InterruptionAtEachPumpLeavesTheReferenceTable) {
  for (std::int64_t value : Spread()) {
    const auto all = static_cast<int>(RunKernel(TKernel::Reference, value).pumps.size());
    ASSERT_GE(all, 5) << value;
    for (int k : {1, 2, 3, all / 2, all - 1, all}) {
      const TRecord expected = RunKernel(TKernel::Reference, value, {0, k});
      ASSERT_FALSE(expected.complete);
      EXPECT_EQ(RunKernel(GetParam(), value, {0, k}), expected) << value << " stopped at pump " << k;
    }
  }
}

TEST_P(FastKernelTest, ResetDuringAPumpCarriesOnFromTheCurrentSlot) {
  for (std::int64_t value : Spread()) {
    for (int k : {1, 2, 4}) {
      const TRecord expected = RunKernel(TKernel::Reference, value, {k, 0});
      // The reset must matter: slot 1 emptied, a later slot filled again afterwards.
      ASSERT_EQ(expected.slots[0].second, 0) << value;
      ASSERT_TRUE(std::any_of(expected.slots.begin(), expected.slots.end(),
                              [](const auto& s) { return s.second != 0; }))
          << value;
      EXPECT_EQ(RunKernel(GetParam(), value, {k, 0}), expected) << value << " reset at pump " << k;
      EXPECT_EQ(RunKernel(GetParam(), value, {k, k + 2}), RunKernel(TKernel::Reference, value, {k, k + 2}))
          << value << " reset at pump " << k << ", stopped later";
    }
  }
}

// Random values of every size, near 2^63, and products of random primes, each run up to a few
// pumps (so also the values whose full run would be long), some with a reset on the way.
TEST_P(FastKernelTest, RandomValuesMatchTheReference) {
  std::mt19937_64 rng(0x5eed'0005);
  const int rounds = LongTests() ? 5000 : 300;
  const int maxPumps = LongTests() ? 12 : 3;
  for (int round = 0; round < rounds; ++round) {
    u64 v = 0;
    switch (round % 3) {
      case 0: v = 2 + rng() % ((u64{1} << (2 + rng() % 62)) - 1); break;
      case 1: v = static_cast<u64>(INT64_MAX) - rng() % (u64{1} << 20); break;
      default: {
        v = 1;
        for (;;) {
          const u64 p = oracle::PrimeFrom(2 + rng() % (u64{1} << (1 + rng() % 22)));
          if (v > static_cast<u64>(INT64_MAX) / p) break;
          v *= p;
        }
        break;
      }
    }
    const auto value = static_cast<std::int64_t>(std::max<u64>(v, 2));
    TPumpPlan plan{0, 1 + static_cast<int>(rng() % maxPumps)};
    if (rng() % 4 == 0) plan.clearAt = 1 + static_cast<int>(rng() % plan.stopAt);
    EXPECT_EQ(RunKernel(GetParam(), value, plan), RunKernel(TKernel::Reference, value, plan))
        << value << " reset at " << plan.clearAt << ", stop at " << plan.stopAt;
    if (HasFailure()) return;
  }
}

std::vector<TKernel> FastKernels() {
  std::vector<TKernel> fast;
  for (TKernel k : BuiltKernels()) {
    if (k != TKernel::Reference) fast.push_back(k);
  }
  return fast;
}

INSTANTIATE_TEST_SUITE_P(FastKernels, FastKernelTest, testing::ValuesIn(FastKernels()),
                         [](const auto& info) { return std::string(KernelName(info.param)); });

// The choice Factorize starts with is the widest kernel this CPU runs.
TEST(KernelChoice, BestKernelIsTheWidestAvailable) {
  TKernel widest = TKernel::Portable;
  for (TKernel k : {TKernel::Avx2, TKernel::Avx512}) {
    if (KernelAvailable(k)) widest = k;
  }
  EXPECT_EQ(BestKernel(), widest);
  EXPECT_TRUE(KernelAvailable(TKernel::Reference));
  EXPECT_TRUE(KernelAvailable(TKernel::Portable));
}

// The engine's lists: every kernel built in, the reference first; the available ones among them,
// in the same order, and exactly those KernelAvailable admits.
TEST(KernelChoice, ListsOfKernelsAgreeWithAvailability) {
  const std::vector<TKernel>& built = BuiltKernels();
  const std::vector<TKernel>& available = AvailableKernels();
  ASSERT_GE(built.size(), 2u);
  EXPECT_EQ(built[0], TKernel::Reference);
  EXPECT_EQ(built[1], TKernel::Portable);
  std::vector<TKernel> expected;
  for (TKernel k : built) {
    if (KernelAvailable(k)) expected.push_back(k);
  }
  EXPECT_EQ(available, expected);
  for (TKernel k : {TKernel::Reference, TKernel::Portable, TKernel::Avx2, TKernel::Avx512}) {
    if (std::find(built.begin(), built.end(), k) == built.end()) {
      EXPECT_FALSE(KernelAvailable(k)) << KernelName(k);
    }
  }
}

}  // namespace
