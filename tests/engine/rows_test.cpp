// The row table after start-up and the two blanking operations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "rows.h"

TEST(Rows, StartUpLeavesEveryRowWithoutFactorisation) {
  Rows[2].Factor[1] = 7;
  Rows[2].Exponent[1] = 1;
  FakeWindow w;
  for (int r = 1; r <= kRowCount; ++r) {
    EXPECT_EQ(Rows[r].Edit, &w.edits[r - 1]);
    EXPECT_EQ(Rows[r].PaintBox, &w.strips[r - 1]);
    for (int s = 1; s <= kSlotCount; ++s) {
      EXPECT_EQ(Rows[r].Factor[s], 0);
      EXPECT_EQ(Rows[r].Exponent[s], 0);
    }
  }
  EXPECT_EQ(Running, 0);
  EXPECT_EQ(Busy, 0);
}

TEST(Rows, ClearFactorsBlanksStripZeroesExponentsKeepsFactors) {
  FakeWindow w;
  Rows[3].Factor[1] = 2;
  Rows[3].Exponent[1] = 3;
  Rows[3].Factor[2] = 5;
  Rows[3].Exponent[2] = 1;
  w.Edit(3).text = "40";
  ClearFactors(3);
  EXPECT_EQ(w.strips[2].blanks, 1);
  EXPECT_EQ(Rows[3].Exponent[1], 0);
  EXPECT_EQ(Rows[3].Exponent[2], 0);
  EXPECT_EQ(Rows[3].Factor[1], 2);
  EXPECT_EQ(Rows[3].Factor[2], 5);
  EXPECT_EQ(w.Edit(3).text, "40");
  EXPECT_EQ(w.strips[0].blanks + w.strips[1].blanks + w.strips[3].blanks, 0);
}

TEST(Rows, ClearRowEmptiesTheFieldAndBlanksOnlyItsRow) {
  FakeWindow w;
  for (int r = 1; r <= kRowCount; ++r) w.Edit(r).text = "12";
  ClearRow(2);
  EXPECT_EQ(w.Edit(2).text, "");
  EXPECT_EQ(w.strips[1].blanks, 1);
  EXPECT_EQ(w.Edit(1).text, "12");
  EXPECT_EQ(w.Edit(4).text, "12");
}

TEST(Rows, LettersFollowRowNumbers) {
  EXPECT_EQ(RowLetter(1), 'A');
  EXPECT_EQ(RowLetter(4), 'D');
}

// A row's factorisation is its run of used slots from slot 1 up to the first exponent of 0;
// whatever later slots still hold (a row reset in the middle of a run) is not part of it.
TEST(Rows, PrimePowersWalkTheUsedSlotsAndPowersTextWritesThem) {
  struct TCase {
    const char* name;
    std::vector<std::pair<std::int64_t, int>> slots;  // slot 1 onwards; exponent 0 ends the run
    std::vector<TPrimePower> powers;
    const char* text;
  };
  const TCase cases[] = {
      {"no factors", {}, {}, ""},
      {"a prime", {{999999999999999989, 1}}, {{999999999999999989, 1}}, "999999999999999989"},
      {"powers", {{2, 3}, {3, 2}, {5, 1}}, {{2, 3}, {3, 2}, {5, 1}}, "2^3 * 3^2 * 5"},
      {"slot 1 emptied, later slots still filled", {{2, 0}, {3, 2}, {5, 1}}, {}, ""},
      {"run ends at the first empty slot", {{2, 1}, {3, 0}, {5, 4}}, {{2, 1}}, "2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TNumberRow row;
    row.Exponent.Fill(0);
    std::size_t slot = 1;
    for (const auto& [prime, exponent] : c.slots) {
      row.Factor[slot] = prime;
      row.Exponent[slot] = static_cast<std::uint8_t>(exponent);
      ++slot;
    }
    EXPECT_EQ(PrimePowers(row), c.powers);
    EXPECT_EQ(PowersText(PrimePowers(row), "^", " * "), c.text);
  }
  // Fifteen used slots, the most a row can hold, all taken.
  TNumberRow full;
  full.Exponent.Fill(0);
  const std::size_t used = full.Exponent.kCount - 1;
  for (std::size_t s = 1; s <= used; ++s) {
    full.Factor[s] = static_cast<std::int64_t>(s) + 1;
    full.Exponent[s] = 1;
  }
  EXPECT_EQ(PrimePowers(full).size(), used);
  EXPECT_EQ(PowersText({{7, 12}, {11, 1}}, "", "."), "712.11");
}
