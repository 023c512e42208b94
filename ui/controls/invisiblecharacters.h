// Which characters of a text draw nothing, so that the entry field and the error box show them.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Whether code point c is default-ignorable (Unicode's Default_Ignorable_Code_Point): a format
// character, a variation selector, a filler, a tag, or a code point set aside as such; a font
// draws nothing for it wherever it stands.
bool IsDefaultIgnorable(char32_t c);

// For each code point of text (as QString::toUcs4 gives them), whether it draws nothing of its
// own: a format character, any other default-ignorable code point, or a combining mark with no
// base. A mark has a base when it follows, through other marks, a letter, number or symbol that
// is drawn, of the mark's own script (a mark of no script of its own, such as a combining accent,
// stands on any); so a Khmer sign after a digit, or a mark at the start, has none. The rule reads
// only Unicode's properties, never what a font or a shaper makes of the text, so that it holds
// whatever Qt version draws it.
QList<bool> DrawsNothing(const QList<uint>& codePoints);
