// A row's factorisation as text: for reading aloud, for the screen, and for copying elsewhere.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// The ways a factorisation is written out.
enum class TFactorText {
  Shown,   // "2^3 · 3^2 · 5": what the strip shows, exponents after a caret
  Plain,   // "2^3 * 3^2 * 5": plain ASCII, for pasting anywhere
  Spoken,  // "2 tot de macht 3, maal 3 tot de macht 2, maal 5": for a speech synthesiser
};

// The factorisation the strip of row (1 to 4) shows, written in style; empty when the strip is
// blank. Reads the row table exactly as the strip painting does.
QString FactorisationText(std::uint8_t row, TFactorText style);

// What "Kopieer" puts on the clipboard for row: the product of the factors shown, "=", and the
// plain factorisation ("360 = 2^3 * 3^2 * 5"); empty when the strip is blank.
QString FactorisationCopyText(std::uint8_t row);
