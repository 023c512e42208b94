// Factorisations as text, read from the row table slot by slot like the strip painting.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "factortext.h"

#include <QStringList>

#include "rows.h"

QString FactorisationText(std::uint8_t row, TFactorText style) {
  const TNumberRow& r = Rows[row];
  QStringList parts;
  // Slot 16 never holds an exponent, so the table always ends before the bound.
  for (int slot = 1; slot <= kSlotCount && r.Exponent[slot] != 0; ++slot) {
    QString part = QString::number(r.Factor[slot]);
    if (r.Exponent[slot] > 1) {
      part += style == TFactorText::Spoken ? QStringLiteral(" tot de macht ") : QStringLiteral("^");
      part += QString::number(r.Exponent[slot]);
    }
    parts << part;
  }
  switch (style) {
    case TFactorText::Shown:
      return parts.join(QStringLiteral(" \u00B7 "));
    case TFactorText::Plain:
      return parts.join(QStringLiteral(" * "));
    case TFactorText::Spoken:
      return parts.join(QStringLiteral(", maal "));
  }
  return QString();
}

QString FactorisationCopyText(std::uint8_t row) {
  const QString factors = FactorisationText(row, TFactorText::Plain);
  if (factors.isEmpty()) return factors;
  // The factors shown always divide the number typed (at most 18 digits), even those a stopped
  // or reset run left behind, so the product fits; the check guards the table, not the maths.
  const TNumberRow& r = Rows[row];
  std::int64_t product = 1;
  for (int slot = 1; slot <= kSlotCount && r.Exponent[slot] != 0; ++slot) {
    for (int e = 0; e < r.Exponent[slot]; ++e) {
      if (__builtin_mul_overflow(product, r.Factor[slot], &product)) return factors;
    }
  }
  return QString::number(product) + QStringLiteral(" = ") + factors;
}
