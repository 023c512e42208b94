// Factorisations as text, read from the row table as the strip painting reads it.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "factortext.h"

#include "rows.h"
#include "utf8text.h"

QString FactorisationText(std::uint8_t row, TFactorText style) {
  const std::vector<TPrimePower> powers = PrimePowers(Rows[row]);
  switch (style) {
    case TFactorText::Shown:
      return FromUtf8(PowersText(powers, "^", " \u00B7 "));
    case TFactorText::Plain:
      return FromUtf8(PowersText(powers, "^", " * "));
    case TFactorText::Spoken:
      return FromUtf8(PowersText(powers, " tot de macht ", ", maal "));
  }
  return QString();
}

QString FactorisationCopyText(std::uint8_t row) {
  const QString factors = FactorisationText(row, TFactorText::Plain);
  if (factors.isEmpty()) return factors;
  // The factors shown always divide the number typed (at most 18 digits), even those a stopped
  // or reset run left behind, so the product fits; the check guards the table, not the maths.
  std::int64_t product = 1;
  for (const TPrimePower& p : PrimePowers(Rows[row])) {
    for (int e = 0; e < p.Exponent; ++e) {
      if (__builtin_mul_overflow(product, p.Prime, &product)) return factors;
    }
  }
  return QString::number(product) + QStringLiteral(" = ") + factors;
}
