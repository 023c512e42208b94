// The greatest common divisor of the factored rows, merged from their factor tables.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gcd.h"

#include <cstdint>
#include <string>

#include "rows.h"

namespace {

struct TGcdEntry {
  std::uint8_t Exponent;
  std::int64_t Factor;
  std::uint8_t Mask;  // the rows holding Factor; 0 once merged into an earlier entry
};

constexpr std::uint8_t RowMask(int row) { return static_cast<std::uint8_t>(1u << row); }

// Every slot a row can use (fifteen, slot 16 staying empty) from each of the four rows.
constexpr int kWorkListSize = kRowCount * (kSlotCount - 1);

}  // namespace

void ComputeGcd() {
  Host->SetGcdResult("");

  std::uint8_t allRows = 0;
  int taken = 0;
  std::string caption = "gcd";
  for (int r = 1; r <= kRowCount; ++r) {
    if (Rows[r].Exponent[1] == 0) continue;
    caption += taken == 0 ? '(' : ',';
    caption += RowLetter(static_cast<std::uint8_t>(r));
    allRows |= RowMask(r);
    ++taken;
  }
  if (taken < 2)
    caption = "gcd";
  else
    caption += ')';
  Host->SetGcdCaption(caption);
  if (taken < 2) return;

  // Slot by slot, row by row, and only from the rows taken, each up to its first empty slot: an
  // interrupted row's leftovers past its cleared slot 1 must not veto a prime the others share.
  TGcdEntry list[kWorkListSize];
  int count = 0;
  bool open[kRowCount + 1] = {};
  for (int r = 1; r <= kRowCount; ++r) open[r] = (allRows & RowMask(r)) != 0;
  for (int slot = 1; slot < kSlotCount; ++slot) {
    for (int r = 1; r <= kRowCount; ++r) {
      if (!open[r]) continue;
      const TNumberRow& row = Rows[r];
      if (row.Exponent[slot] == 0) {
        open[r] = false;
        continue;
      }
      list[count++] = {row.Exponent[slot], row.Factor[slot], RowMask(r)};
    }
  }

  // A prime common to two or more rows always has an earlier entry, so the last is never a base.
  // The product divides every number taken and so cannot overflow.
  std::int64_t product = 1;
  for (int e = 0; e < count - 1; ++e) {
    if (list[e].Mask == 0) continue;
    std::uint8_t seen = list[e].Mask;
    std::uint8_t least = list[e].Exponent;
    for (int k = e + 1; k < count; ++k) {
      if (list[k].Mask == 0 || list[k].Factor != list[e].Factor) continue;
      seen |= list[k].Mask;
      list[k].Mask = 0;
      if (list[k].Exponent < least) least = list[k].Exponent;
    }
    if (seen == allRows)
      for (int i = 0; i < least; ++i) product *= list[e].Factor;
  }
  Host->SetGcdResult(std::to_string(product));
}
