// Texts as assistive technology reads them: counted in characters, and cut into characters,
// words, sentences, lines and paragraphs at any offset, the ends and places past them included.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <vector>

// A text whose places are counted in characters, as the accessibility bus counts them: a
// character outside the basic plane is one character, never two halves.
class TCharacterText {
 public:
  explicit TCharacterText(const QString& text);

  const QString& Text() const { return text_; }
  // How many characters the text holds.
  int Count() const { return static_cast<int>(starts_.size()) - 1; }
  // Where character offset begins in the text's UTF-16 units; an offset outside the text is
  // taken as its nearer end.
  int Index(int offset) const;
  // The character that UTF-16 unit index belongs to (the end for an index at or past it).
  int Offset(int index) const;
  // The characters from start up to end, both taken into the text; an end of -1 is the end.
  QString Mid(int start, int end) const;

 private:
  QString text_;
  std::vector<int> starts_;  // each character's first unit, then the text's size
};

// Which piece a question about the text at an offset asks for.
enum class TTextSide { kBefore, kAt, kAfter };

// The piece of text cut at boundary that the place offset (in characters) lies in, or the one
// before or after it, with its first and end offsets. The pieces cover the text without gaps:
// characters; words and the runs between them; sentences; lines as shown, which begin at
// lineStarts (character offsets, 0 among them), each holding the line break it ends in;
// paragraphs, each up to and with its line break; or the whole text. At the text's end the piece
// is the last one the text ends in, except for a character or a line after a final line break,
// where it is the empty one there. An offset of -1 is the end; where no piece is there (before
// the first, after the last) the answer is empty at that edge; an offset outside the text
// answers empty, with -1 as both offsets.
QString TextPiece(const TCharacterText& text, const QList<int>& lineStarts, TTextSide side,
                  int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                  int* endOffset);
