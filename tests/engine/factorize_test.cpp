// One row from entry text to factor table: results, status texts, pump cadence and interruption.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert.h"
#include "factorize.h"
#include "fake_host.h"
#include "rows.h"
#include "trial_division.h"
#include "trial_oracle.h"

namespace {

constexpr const char* kIdle = "voer getallen in";
// A prime with no factor below its square root (316228): pumps at 130001 and 260001, then done.
constexpr std::int64_t kTwoPumpPrime = 100000000003;

struct Example {
  const char* name;
  std::string text;
  std::string table;  // TableText after the run
  std::string editAfter;
  std::string status;
};

void PrintTo(const Example& c, std::ostream* os) { *os << c.name; }

class FactorizeExamples : public ::testing::TestWithParam<Example> {};

TEST_P(FactorizeExamples, FillTheTable) {
  const Example& c = GetParam();
  FakeWindow w;
  w.Edit(2).text = c.text;
  Factorize(2);
  EXPECT_EQ(TableText(2), c.table);
  EXPECT_EQ(w.Edit(2).text, c.editAfter);
  EXPECT_EQ(w.host.status, c.status);
  EXPECT_EQ(w.strips[1].blanks, 1);
  EXPECT_EQ(Running, 0);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    if (Rows[2].Exponent[slot] != 0) continue;
    for (int rest = slot; rest <= kSlotCount; ++rest) EXPECT_EQ(Rows[2].Exponent[rest], 0) << rest;
    break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FactorizeExamples,
    ::testing::Values(
        // worked examples
        Example{"Two", "2", "2", "2", "OK"}, Example{"Four", "4", "2^2", "4", "OK"},
        Example{"Nine", "9", "3^2", "9", "OK"},
        Example{"SixCofactorFromEndTest", "6", "2*3", "6", "OK"},
        Example{"ThreeSixty", "360", "2^3*3^2*5", "360", "OK"},
        Example{"Prime97", "97", "97", "97", "OK"},
        Example{"EulerThree", "600851475143", "71*839*1471*6857", "600851475143", "OK"},
        // nothing to factor: the text goes, the status stays
        Example{"One", "1", "", "", kIdle}, Example{"Zero", "0", "", "", kIdle},
        Example{"Negative", "-360", "", "", kIdle}, Example{"Empty", "", "", "", kIdle},
        Example{"Int64MinByHex", "$8000000000000000", "", "", kIdle},
        // the table's limits
        Example{"FirstFifteenPrimes", "614889782588491410",
                "2*3*5*7*11*13*17*19*23*29*31*37*41*43*47", "614889782588491410", "OK"},
        Example{"TwoToThe59", "576460752303423488", "2^59", "576460752303423488", "OK"},
        Example{"TwoToThe62ByHex", "$4000000000000000", "2^62", "$4000000000000000", "OK"},
        Example{"Int64MaxByHex", "$7FFFFFFFFFFFFFFF", "7^2*73*127*337*92737*649657",
                "$7FFFFFFFFFFFFFFF", "OK"},
        Example{"LeadingZerosAndSpaces", "  00012", "2^2*3", "  00012", "OK"},
        Example{"SquareOfPrime", "49", "7^2", "49", "OK"}));

TEST(Factorize, RejectedTextBlanksTheRowAndLeavesTheRestAlone) {
  FakeWindow w;
  Rows[1].Factor[1] = 5;
  Rows[1].Exponent[1] = 1;
  w.Edit(1).text = "12a";
  try {
    Factorize(1);
    FAIL() << "no error";
  } catch (const TConversionError& e) {
    EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
  }
  EXPECT_EQ(Rows[1].Exponent[1], 0);
  EXPECT_EQ(w.strips[0].blanks, 1);
  EXPECT_EQ(w.Edit(1).text, "12a");
  EXPECT_EQ(w.host.status, kIdle);
  EXPECT_EQ(Running, 0);
}

TEST(Factorize, StatusNamesTheRowBeforeTheRun) {
  FakeWindow w;
  w.Edit(3).text = "360";
  Factorize(3);
  ASSERT_EQ(w.host.statusLog.size(), 2u);
  EXPECT_EQ(w.host.statusLog[0], "processing  C ......");
  EXPECT_EQ(w.host.statusLog[0].size(), 20u);
  EXPECT_EQ(w.host.statusLog[1], "OK");
}

TEST(Factorize, RunsThatFinishEarlyNeverPump) {
  FakeWindow w;
  w.Edit(1).text = "614889782588491410";
  Factorize(1);
  EXPECT_EQ(w.host.pumps, 0);
}

// Pump points seen by the kernel, with Running set as Factorize sets it.
std::vector<std::int64_t> PumpDivisors(std::int64_t value) {
  FakeWindow w;
  std::vector<std::int64_t> seen;
  TrialDivide(Rows[1], value, [&](std::int64_t d) {
    seen.push_back(d);
    return true;
  }, SelectedKernel());
  return seen;
}

// Where a run's pumps fall: the first 65000 divisors after the start (which counts as 1) or after
// the last prime recorded, then every 65000.
struct Cadence {
  const char* name;
  std::int64_t value;
  std::vector<std::int64_t> pumps;
};

void PrintTo(const Cadence& c, std::ostream* os) { *os << c.name; }

class PumpPoints : public ::testing::TestWithParam<Cadence> {};

TEST_P(PumpPoints, FallWhereTheCountSays) {
  EXPECT_EQ(PumpDivisors(GetParam().value), GetParam().pumps);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PumpPoints,
    ::testing::Values(
        Cadence{"FirstPumpAtDivisor130001ThenEvery65000Divisors", kTwoPumpPrime, {130001, 260001}},
        // 65537 is recorded when the divisor is 65537, 32768 divisors in; the countdown starts
        // over there, so the first pump comes 65000 divisors later, at 65537 + 130000.
        Cadence{"EveryNewPrimeRestartsTheCountdown", 65537 * kTwoPumpPrime, {65537 + 130000}},
        // A prime just past the first pump point moves the second one.
        Cadence{"APrimeJustPastThePumpPointMovesTheNext",
                130003 * kTwoPumpPrime,
                {130001, 130003 + 130000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PumpCadence, FactorizePumpsThroughTheHost) {
  FakeWindow w;
  w.Edit(1).text = std::to_string(kTwoPumpPrime);
  Factorize(1);
  EXPECT_EQ(w.host.pumps, 2);
  EXPECT_EQ(TableText(1), std::to_string(kTwoPumpPrime));
}

TEST(Interruption, StopAtAPumpKeepsLaterSlotsButClearsSlotOne) {
  FakeWindow w;
  w.Edit(4).text = std::to_string(6 * kTwoPumpPrime);
  w.host.onPump = [](int n) {
    EXPECT_EQ(Running, 1);
    if (n == 1) Running = 0;
  };
  Factorize(4);
  EXPECT_EQ(w.host.pumps, 1);
  EXPECT_EQ(w.host.status, "process interrupted");
  EXPECT_EQ(Running, 0);
  EXPECT_EQ(Rows[4].Exponent[1], 0);
  EXPECT_EQ(Rows[4].Exponent[2], 1);
  EXPECT_EQ(Rows[4].Factor[2], 3);
  EXPECT_EQ(TableText(4), "");
}

// A stop given in the last pump of a run. The pump comes before the end test in a pass, so a stop
// in the pump of the final pass, the one whose end test ends the run, still gives the row up.
struct FinalPump {
  const char* name;
  std::vector<std::pair<oracle::u64, int>> factors;
  int pumps;                 // the run's pumps; the stop is given in the last
  oracle::u64 endPastPump;   // the end divisor less the last pump's: 0 when it is the same pass
};

void PrintTo(const FinalPump& c, std::ostream* os) { *os << c.name; }

constexpr oracle::u64 kFirstPumpAt = 1 + 2 * kYieldInterval;   // 130001
constexpr oracle::u64 kSecondPumpAt = 1 + 4 * kYieldInterval;  // 260001

// The largest prime below end^2: the end test first holds for it at the divisor end (odd).
oracle::u64 PrimeEndingAt(oracle::u64 end) { return oracle::PrimeTo(end * end - 1); }

class StopInTheLastPump : public ::testing::TestWithParam<FinalPump> {
 protected:
  void TearDown() override { SelectKernel(BestKernel()); }
};

TEST_P(StopInTheLastPump, GivesUpTheRowOnEveryKernel) {
  const FinalPump& c = GetParam();
  // The oracle, worked out from the factors alone, says where the pumps and the end test fall.
  const oracle::TExpected e = oracle::Expect(c.factors, kYieldInterval);
  ASSERT_EQ(static_cast<int>(e.pumps.size()), c.pumps);
  ASSERT_EQ(e.endDivisor - static_cast<oracle::u64>(e.pumps.back()), c.endPastPump);
  oracle::u128 value = 1;
  for (const auto& [p, exponent] : c.factors)
    for (int i = 0; i < exponent; ++i) value *= p;

  for (TKernel kernel : AvailableKernels()) {
    SelectKernel(kernel);
    FakeWindow w;
    w.Edit(1).text = std::to_string(static_cast<std::uint64_t>(value));
    w.host.onPump = [&](int n) {
      if (n == c.pumps) Running = 0;
    };
    Factorize(1);
    const std::string_view name = KernelName(kernel);
    EXPECT_EQ(w.host.pumps, c.pumps) << name;
    EXPECT_EQ(w.host.status, "process interrupted") << name;
    EXPECT_EQ(Rows[1].Exponent[1], 0) << name;
    EXPECT_EQ(TableText(1), "") << name;
    EXPECT_EQ(Running, 0) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StopInTheLastPump,
    ::testing::Values(
        // the end test holds in the very pass that pumps
        FinalPump{"EndsAtTheFirstPumpPoint", {{PrimeEndingAt(kFirstPumpAt), 1}}, 1, 0},
        FinalPump{"EndsAtTheSecondPumpPoint", {{PrimeEndingAt(kSecondPumpAt), 1}}, 2, 0},
        // 3 restarts the count: the pump comes at 3 + 130000, where the cofactor's end test holds
        FinalPump{"EndsAtAPumpPointMovedByAFactor",
                  {{3, 1}, {PrimeEndingAt(kFirstPumpAt + 2), 1}}, 1, 0},
        // the end test holds one pass after the pump
        FinalPump{"EndsJustPastThePumpPoint", {{PrimeEndingAt(kFirstPumpAt + 2), 1}}, 1, 2},
        // the end test holds long after the last pump, at 316229
        FinalPump{"EndsLongAfterTheLastPump", {{kTwoPumpPrime, 1}}, 2, 316229 - kSecondPumpAt}),
    [](const auto& info) { return std::string(info.param.name); });

// A reset of the running row (its reset button, pressed during a pump) at the run's first pump:
// the field is emptied and the row shows nothing, at every later pump and when the run ends,
// while the loop runs on from its slot to the end.
struct ResetAtFirstPump {
  const char* name;
  std::string text;
  // The table from slot 1 on as the run leaves it, (factor, exponent) per slot: the exponent is
  // always checked, the factor where it is not 0 (an emptied slot keeps an old factor).
  std::vector<std::pair<std::int64_t, int>> slots;
  std::size_t laterPumps;  // at least this many pumps come after the reset
};

void PrintTo(const ResetAtFirstPump& c, std::ostream* os) { *os << c.name; }

class ResetOfTheRunningRow : public ::testing::TestWithParam<ResetAtFirstPump> {};

TEST_P(ResetOfTheRunningRow, ShowsNothingAndRunsOn) {
  const ResetAtFirstPump& c = GetParam();
  FakeWindow w;
  w.Edit(2).text = c.text;
  std::vector<std::string> seenAfterReset;
  w.host.onPump = [&](int n) {
    if (n == 1)
      ClearRow(2);
    else
      seenAfterReset.push_back(TableText(2));
  };
  Factorize(2);
  EXPECT_EQ(w.host.status, "OK");
  EXPECT_EQ(w.Edit(2).text, "");
  ASSERT_GE(seenAfterReset.size(), c.laterPumps);
  for (std::size_t i = 0; i < seenAfterReset.size(); ++i)
    EXPECT_EQ(seenAfterReset[i], "") << "pump " << i + 2;
  EXPECT_EQ(TableText(2), "");
  for (std::size_t i = 0; i < c.slots.size(); ++i) {
    const int slot = static_cast<int>(i + 1);
    EXPECT_EQ(Rows[2].Exponent[slot], c.slots[i].second) << "slot " << slot;
    if (c.slots[i].first != 0) {
      EXPECT_EQ(Rows[2].Factor[slot], c.slots[i].first) << "slot " << slot;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResetOfTheRunningRow,
    ::testing::Values(
        // 2^3 and 3 were found before the reset; the loop carried on from its slot: the
        // cofactor lands in slot 3.
        ResetAtFirstPump{"ResetOfTheRunningRowLeavesSlotOneEmptyAndRunsOn",
                         std::to_string(24 * kTwoPumpPrime),
                         {{0, 0}, {0, 0}, {kTwoPumpPrime, 1}},
                         1},
        // No factor was found before the reset, so the loop still fills slot 1 when it ends; the
        // row must show nothing under its emptied field all the same.
        ResetAtFirstPump{"ResetOfARunningPrimeLeavesTheRowWithoutFactorisation",
                         std::to_string(kTwoPumpPrime),
                         {{0, 0}},
                         1},
        // 140009 * 7142397988699: the first prime comes after the first pump, and the
        // cofactor's square root (2672526) keeps the run pumping some nineteen times more. The
        // reset leaves the loop filling slot 1 again, and it runs on from there: the cofactor
        // goes to slot 2.
        ResetAtFirstPump{"ResetBeforeTheFirstPrimeKeepsTheStripEmptyAtEveryLaterPump",
                         "999999999999758291",
                         {{140009, 0}, {7142397988699, 1}},
                         16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Interruption, ResetOfAnotherRowDoesNotTouchTheRunningOne) {
  FakeWindow w;
  w.Edit(1).text = std::to_string(kTwoPumpPrime);
  w.Edit(3).text = "360";
  w.host.onPump = [&](int n) {
    if (n == 1) ClearRow(3);
  };
  Factorize(1);
  EXPECT_EQ(TableText(1), std::to_string(kTwoPumpPrime));
  EXPECT_EQ(w.Edit(3).text, "");
}

TEST(Interruption, TypingDuringARunChangesOnlyTheNextRun) {
  FakeWindow w;
  w.Edit(1).text = std::to_string(kTwoPumpPrime);
  w.host.onPump = [&](int) { w.Edit(1).text = "360"; };
  Factorize(1);
  EXPECT_EQ(TableText(1), std::to_string(kTwoPumpPrime));
  Factorize(1);
  EXPECT_EQ(TableText(1), "2^3*3^2*5");
}

}  // namespace
