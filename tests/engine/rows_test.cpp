// The row table after start-up and the two blanking operations.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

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
