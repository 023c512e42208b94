// Strip painting from the factor table, so that what a strip shows always follows the table.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "paintfactors.h"

#include <string>

#include "paintbox.h"
#include "rows.h"

void PaintFactors(TPaintBox& strip, std::uint8_t row) {
  TCanvas& canvas = strip.Canvas();
  canvas.FillRect(QRect(0, 0, strip.Width(), strip.Height()));

  // The widest table (fifteen primes and their exponents, about forty characters) stays far
  // below 65535 pixels, so x cannot wrap.
  std::uint16_t x = 5;
  bool first = true;
  for (const TPrimePower& p : PrimePowers(Rows[row])) {
    if (!first) {
      canvas.TextOut(x, 10, ".");
      x += canvas.TextWidth(".");
    }
    first = false;
    const std::string factor = std::to_string(p.Prime);
    canvas.TextOut(x, 10, factor);
    x += canvas.TextWidth(factor);
    if (p.Exponent > 1) {
      const std::string exponent = std::to_string(p.Exponent);
      canvas.TextOut(x, 0, exponent);
      x += canvas.TextWidth(exponent);
    }
  }
}
