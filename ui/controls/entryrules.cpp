// The rules every way of entering text into a field keeps.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entryrules.h"

#include <QInputMethodEvent>
#include <algorithm>

namespace {

// A line break of any kind: LF, VT, FF, CR, NEL and the Unicode line and paragraph separators.
bool IsLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

}  // namespace

bool IsTypedDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

QValidator::State TCharacterLimit::validate(QString& input, int& pos) const {
  // A line break becomes a space (CR LF one space), so a pasted column of numbers stays
  // visibly apart and the error box quotes it on one line.
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (!IsLineBreak(input.at(i))) continue;
    if (input.at(i) == QLatin1Char('\r') && i + 1 < input.size() &&
        input.at(i + 1) == QLatin1Char('\n')) {
      input.remove(i + 1, 1);
      if (pos > i + 1) --pos;
    }
    input[i] = QLatin1Char(' ');
  }
  qsizetype count = 0;
  for (qsizetype i = 0; i < input.size(); ++i)
    if (!input.at(i).isLowSurrogate() || i == 0 || !input.at(i - 1).isHighSurrogate()) ++count;
  qsizetype excess = count - limit_;
  if (excess <= 0) return Acceptable;
  // Cut whole characters ending at the cursor; should the cursor stand at the front, from the
  // end of the text.
  qsizetype end = pos > 0 ? pos : input.size();
  qsizetype begin = end;
  while (excess > 0 && begin > 0) {
    --begin;
    if (begin > 0 && input.at(begin).isLowSurrogate() && input.at(begin - 1).isHighSurrogate())
      --begin;
    --excess;
  }
  while (excess > 0) {  // more than the text before the cursor: cut from the end as well
    qsizetype last = input.size() - 1;
    if (last > end && input.at(last).isLowSurrogate() && input.at(last - 1).isHighSurrogate())
      --last;
    input.truncate(last);
    --excess;
  }
  input.remove(begin, end - begin);
  pos = static_cast<int>(begin);
  return Acceptable;
}

QString CommittedDigits(const QInputMethodEvent& event) {
  const QString commit = event.commitString();
  const bool digits = !commit.isEmpty() && event.replacementLength() == 0 &&
                      std::all_of(commit.begin(), commit.end(),
                                  [](QChar c) { return IsTypedDigit(c.unicode()); });
  return digits ? commit : QString();
}
