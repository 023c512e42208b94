// The result frame after factoring: which rows are named and the common divisor of their numbers.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "factorize.h"
#include "fake_host.h"
#include "gcd.h"
#include "rows.h"

namespace {

struct GcdCase {
  const char* name;
  std::array<std::string, 4> texts;
  std::string caption;
  std::string result;
};

void PrintTo(const GcdCase& c, std::ostream* os) { *os << c.name; }

class GcdExamples : public ::testing::TestWithParam<GcdCase> {};

TEST_P(GcdExamples, NameTheRowsAndGiveTheDivisor) {
  const GcdCase& c = GetParam();
  FakeWindow w;
  w.host.result = "stale";
  for (int r = 1; r <= kRowCount; ++r) {
    w.Edit(r).text = c.texts[r - 1];
    Factorize(static_cast<std::uint8_t>(r));
  }
  ComputeGcd();
  EXPECT_EQ(w.host.caption, c.caption);
  EXPECT_EQ(w.host.result, c.result);
}

// 7420738134810 has the first twelve primes, 304250263527210 thirteen (2 to 41).
INSTANTIATE_TEST_SUITE_P(
    Table, GcdExamples,
    ::testing::Values(
        GcdCase{"RowsABD", {"360", "84", "", "1260"}, "gcd(A,B,D)", "12"},
        GcdCase{"NoSharedPrime", {"12", "35", "", ""}, "gcd(A,B)", "1"},
        GcdCase{"OneRowOnly", {"97", "", "", ""}, "gcd", ""},
        GcdCase{"AllEmpty", {"", "", "", ""}, "gcd", ""},
        GcdCase{"AllEights", {"8", "8", "8", "8"}, "gcd(A,B,C,D)", "8"},
        GcdCase{"RowsACD", {"30", "", "45", "75"}, "gcd(A,C,D)", "15"},
        GcdCase{"LeastExponentWins", {"", "1024", "96", ""}, "gcd(B,C)", "32"},
        GcdCase{"OneAndZeroAreNotRows", {"1", "0", "12", "18"}, "gcd(C,D)", "6"},
        GcdCase{"EachPrimeInTwoOfThree", {"6", "10", "15", ""}, "gcd(A,B,C)", "1"},
        GcdCase{"CofactorPrimesMatch", {"600851475143", "", "6857", ""}, "gcd(A,C)", "6857"},
        GcdCase{"FortyEightEntries",
                {"7420738134810", "7420738134810", "7420738134810", "7420738134810"},
                "gcd(A,B,C,D)", "7420738134810"},
        GcdCase{"FiftyTwoEntriesStayInTheList",
                {"304250263527210", "304250263527210", "304250263527210", "304250263527210"},
                "gcd(A,B,C,D)", "304250263527210"},
        GcdCase{"SixtyEntriesStayInTheList",
                {"614889782588491410", "614889782588491410", "614889782588491410",
                 "614889782588491410"},
                "gcd(A,B,C,D)", "614889782588491410"},
        GcdCase{"LargestValues", {"999999999999999999", "$7FFFFFFFFFFFFFFF", "", ""}, "gcd(A,B)",
                "7"}));

// Rows A to C factored one after the other, with row A's run stopped or its row reset at its
// first pump (the first pump of all), after it has recorded factors in slots 1 and 2. Row A is
// left with factors past its empty slot 1, and must be neither named nor counted.
enum class AtFirstPump { Stop, ResetRowA };

struct PumpedGcdCase {
  const char* name;
  std::array<std::string, 3> texts;
  AtFirstPump action;
  std::vector<std::pair<int, int>> rowA;  // (slot, exponent) row A holds before the gcd
  std::string caption;
  std::string result;
};

void PrintTo(const PumpedGcdCase& c, std::ostream* os) { *os << c.name; }

class GcdAfterAPump : public ::testing::TestWithParam<PumpedGcdCase> {};

TEST_P(GcdAfterAPump, LeavesRowAOut) {
  const PumpedGcdCase& c = GetParam();
  FakeWindow w;
  for (int r = 1; r <= 3; ++r) w.Edit(r).text = c.texts[r - 1];
  w.host.onPump = [&c](int n) {
    if (n != 1) return;
    EXPECT_NE(Rows[1].Exponent[2], 0) << "row A's slot 2 at the first pump";
    if (c.action == AtFirstPump::Stop)
      Running = 0;
    else
      ClearRow(1);
  };
  for (std::uint8_t r = 1; r <= 3; ++r) Factorize(r);
  for (const auto& [slot, exponent] : c.rowA) ASSERT_EQ(Rows[1].Exponent[slot], exponent) << slot;
  ComputeGcd();
  EXPECT_EQ(w.host.caption, c.caption);
  EXPECT_EQ(w.host.result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GcdAfterAPump,
    ::testing::Values(
        // Row A stops with 2 and 3 recorded past its cleared slot 1. Only B and C are taken, and
        // the value must be theirs: 12, not a figure spoilt by A's leftovers.
        PumpedGcdCase{"InterruptedRowIsNeitherNamedNorCounted",
                      {std::to_string(6LL * 100000000003LL), "360", "84"},
                      AtFirstPump::Stop,
                      {{1, 0}, {2, 1}},
                      "gcd(B,C)",
                      "12"},
        // Row A's reset leaves slots 1 and 2 empty; the loop runs on and fills slot 3 with the
        // prime all three rows share.
        PumpedGcdCase{"ResetRowWithLaterSlotsRefilledIsLeftOut",
                      {std::to_string(24LL * 100000000003LL), std::to_string(100000000003LL),
                       std::to_string(5LL * 100000000003LL)},
                      AtFirstPump::ResetRowA,
                      {{3, 1}},
                      "gcd(B,C)",
                      "100000000003"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gcd, CaptionIsKeptWhenFewerThanTwoRowsButResultIsEmptied) {
  FakeWindow w;
  w.host.result = "12";
  w.Edit(1).text = "360";
  Factorize(1);
  ComputeGcd();
  EXPECT_EQ(w.host.caption, "gcd");
  EXPECT_EQ(w.host.result, "");
}

}  // namespace
