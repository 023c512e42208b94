// Pieces of a text for assistive technology, found by one sweep from the text's start: Qt's own
// search walks back and forth from the offset, and never ends at the end of a text.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibletext.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>

TCharacterText::TCharacterText(const QString& text) : text_(text) {
  starts_.reserve(static_cast<std::size_t>(text.size()) + 1);
  for (qsizetype i = 0; i < text.size(); ++i) {
    starts_.push_back(static_cast<int>(i));
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      ++i;
  }
  starts_.push_back(static_cast<int>(text.size()));
}

int TCharacterText::Index(int offset) const {
  return starts_[static_cast<std::size_t>(std::clamp(offset, 0, Count()))];
}

int TCharacterText::Offset(int index) const {
  // The character whose first unit is the last at or before index.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), std::max(index, 0));
  return static_cast<int>(after - starts_.begin()) - 1;
}

QString TCharacterText::Mid(int start, int end) const {
  if (end == -1) end = Count();
  start = std::clamp(start, 0, Count());
  end = std::clamp(end, start, Count());
  return text_.mid(Index(start), Index(end) - Index(start));
}

namespace {

using TPieces = std::vector<std::pair<int, int>>;  // [first, end) in characters

// Pieces from their first offsets (ascending, 0 first), the last running to the text's end.
TPieces FromStarts(const std::vector<int>& starts, int count) {
  TPieces pieces;
  for (std::size_t i = 0; i < starts.size(); ++i)
    pieces.emplace_back(starts[i], i + 1 < starts.size() ? starts[i + 1] : count);
  return pieces;
}

// Every boundary Qt finds of a kind, in one sweep forward; for words only where a word begins
// or ends, so that the runs between words are pieces of their own.
std::vector<int> BoundaryStarts(const TCharacterText& text, QTextBoundaryFinder::BoundaryType type) {
  std::vector<int> starts{0};
  const QString& s = text.Text();
  QTextBoundaryFinder finder(type, s);
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < s.size();
       at = finder.toNextBoundary()) {
    const auto reasons = finder.boundaryReasons();
    if (type == QTextBoundaryFinder::Word &&
        !(reasons & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
      continue;
    const int offset = text.Offset(static_cast<int>(at));
    if (offset > starts.back() && offset < text.Count()) starts.push_back(offset);
  }
  return starts;
}

TPieces Pieces(const TCharacterText& text, const QList<int>& lineStarts,
               QAccessible::TextBoundaryType boundary) {
  const int count = text.Count();
  const bool endsInBreak = count == 0 || text.Text().endsWith(QLatin1Char('\n'));
  switch (boundary) {
    case QAccessible::CharBoundary: {
      TPieces pieces;
      for (int i = 0; i < count; ++i) pieces.emplace_back(i, i + 1);
      pieces.emplace_back(count, count);
      return pieces;
    }
    case QAccessible::WordBoundary:
      return FromStarts(BoundaryStarts(text, QTextBoundaryFinder::Word), count);
    case QAccessible::SentenceBoundary:
      return FromStarts(BoundaryStarts(text, QTextBoundaryFinder::Sentence), count);
    case QAccessible::ParagraphBoundary: {
      std::vector<int> starts{0};
      const QString& s = text.Text();
      for (qsizetype i = s.indexOf(QLatin1Char('\n')); i >= 0 && i + 1 < s.size();
           i = s.indexOf(QLatin1Char('\n'), i + 1))
        starts.push_back(text.Offset(static_cast<int>(i + 1)));
      TPieces pieces = FromStarts(starts, count);
      if (endsInBreak && count > 0) pieces.emplace_back(count, count);
      return pieces;
    }
    case QAccessible::LineBoundary: {
      std::vector<int> starts{0};
      for (int start : lineStarts)
        if (start > starts.back() && start <= count) starts.push_back(start);
      return FromStarts(starts, count);
    }
    case QAccessible::NoBoundary:
    default:
      return {{0, count}};
  }
}

}  // namespace

QString TextPiece(const TCharacterText& text, const QList<int>& lineStarts, TTextSide side,
                  int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                  int* endOffset) {
  const int count = text.Count();
  if (offset == -1) offset = count;
  if (offset < 0 || offset > count) {
    *startOffset = *endOffset = -1;
    return {};
  }
  const TPieces pieces = Pieces(text, lineStarts, boundary);
  // The piece the place lies in: the first that ends after it, else the last.
  std::size_t at = 0;
  while (at + 1 < pieces.size() && offset >= pieces[at].second) ++at;
  std::pair<int, int> piece = pieces[at];
  if (side == TTextSide::kBefore)
    piece = at > 0 ? pieces[at - 1] : std::pair{0, 0};
  else if (side == TTextSide::kAfter)
    piece = at + 1 < pieces.size() ? pieces[at + 1] : std::pair{count, count};
  *startOffset = piece.first;
  *endOffset = piece.second;
  return text.Mid(piece.first, piece.second);
}
