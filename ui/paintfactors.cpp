// Strip painting from the factor table, so that what a strip shows always follows the table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "paintfactors.h"

#include <cassert>
#include <string>

#include "paintbox.h"
#include "rows.h"

void PaintFactors(std::uint8_t row) {
  const TNumberRow& r = Rows[row];
  auto* box = dynamic_cast<TPaintBox*>(r.PaintBox);
  assert(box != nullptr);
  TCanvas& canvas = box->Canvas();
  canvas.FillRect(QRect(0, 0, box->Width(), box->Height()));

  // The widest table (fifteen primes and their exponents, about forty characters) stays far
  // below 65535 pixels, so x cannot wrap.
  std::uint16_t x = 5;
  // Slot 16 never holds an exponent, so the table always ends before the bound.
  for (int slot = 1; slot <= kSlotCount && r.Exponent[slot] != 0; ++slot) {
    if (slot > 1) {
      canvas.TextOut(x, 10, ".");
      x += canvas.TextWidth(".");
    }
    const std::string factor = std::to_string(r.Factor[slot]);
    canvas.TextOut(x, 10, factor);
    x += canvas.TextWidth(factor);
    if (r.Exponent[slot] > 1) {
      const std::string exponent = std::to_string(r.Exponent[slot]);
      canvas.TextOut(x, 0, exponent);
      x += canvas.TextWidth(exponent);
    }
  }
}
