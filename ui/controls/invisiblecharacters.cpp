// Which characters of a text draw nothing, from Unicode's properties alone.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "invisiblecharacters.h"

#include <QChar>
#include <algorithm>
#include <iterator>

namespace {

struct TRange {
  char32_t first;
  char32_t last;
};

// Unicode's Default_Ignorable_Code_Point (DerivedCoreProperties.txt, Unicode 15), in order.
constexpr TRange kDefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},
    {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool IsMark(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return true;
    default:
      return false;
  }
}

// A letter, number or symbol: what a mark may stand on.
bool IsBase(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
      return true;
    default:
      return false;
  }
}

// Whether a mark of markScript goes with a base of baseScript: a mark of no script of its own
// (Inherited, Common) with any, any other only with its own.
bool SameScript(QChar::Script markScript, QChar::Script baseScript) {
  return markScript == QChar::Script_Inherited || markScript == QChar::Script_Common ||
         markScript == baseScript;
}

}  // namespace

bool IsDefaultIgnorable(char32_t c) {
  const auto after = std::upper_bound(std::begin(kDefaultIgnorable), std::end(kDefaultIgnorable),
                                      c, [](char32_t v, const TRange& r) { return v < r.first; });
  return after != std::begin(kDefaultIgnorable) && c <= std::prev(after)->last;
}

QList<bool> DrawsNothing(const QList<uint>& codePoints) {
  QList<bool> nothing;
  nothing.reserve(codePoints.size());
  bool haveBase = false;
  QChar::Script baseScript = QChar::Script_Unknown;
  for (const char32_t c : codePoints) {
    bool invisible = QChar::category(c) == QChar::Other_Format || IsDefaultIgnorable(c);
    if (!invisible && IsMark(c)) {
      invisible = !haveBase || !SameScript(QChar::script(c), baseScript);
      // A mark drawn keeps its base for the marks after it; one with none leaves none.
      if (invisible) haveBase = false;
    } else if (!invisible) {
      haveBase = IsBase(c);
      baseScript = QChar::script(c);
    } else {
      haveBase = false;
    }
    nothing.append(invisible);
  }
  return nothing;
}
