// The access keys that controls' texts mark.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accesskeys.h"

#include <QKeySequence>

// Copies the character after each "&" unread, so "&&" gives one "&" and a lone "&" at the end is
// dropped; Qt itself works out the key.
QString WithoutAccessKeyMarks(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('&')) {
      if (i + 1 >= text.size()) break;
      ++i;
    }
    plain += text.at(i);
  }
  return plain;
}

QString AccessKey(const QString& text) {
  return QKeySequence::mnemonic(text).toString(QKeySequence::NativeText);
}
