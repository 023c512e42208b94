// The entry field's own drawing of a text that Qt would reorder or hide: the line in the order
// held, its scrolling and cursor, and the clicks, drags and selections that follow what is drawn.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entryfield.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "invisiblecharacters.h"

namespace {

// Whether Qt's drawing would show text out of the order held or hide a character in it: a
// right-to-left letter or digit, a direction mark, embedding, override or isolate, or a character
// that draws nothing (DrawsNothing).
bool ReordersOrHides(const QString& text) {
  const QList<uint> codePoints = text.toUcs4();
  if (DrawsNothing(codePoints).contains(true)) return true;
  for (char32_t c : codePoints) {
    switch (QChar::direction(c)) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirAN:
      case QChar::DirLRE:
      case QChar::DirLRO:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirPDF:
      case QChar::DirLRI:
      case QChar::DirRLI:
      case QChar::DirFSI:
      case QChar::DirPDI:
        return true;
      default:
        break;
    }
  }
  return false;
}

constexpr char16_t kLeftToRightOverride = 0x202D;
constexpr char16_t kInvisibleShownAs = 0x25A1;  // WHITE SQUARE
constexpr int kHorizontalMargin = 2;             // between the field's contents and its text, as Qt

// The text as the field draws it when Qt would reorder or hide: a left-to-right override before
// it, and each character that draws nothing a white square, so that every character stands in the
// order held and no neighbour is drawn with it. Position p of the text is position p + 1 here; such
// a character outside the basic plane keeps its second half as a zero-width space, so the
// positions still match.
QString HeldOrderText(const QString& text) {
  QString shown(1, QChar(kLeftToRightOverride));
  shown.reserve(text.size() + 1);
  // One entry per code point, as toUcs4 counts them: a pair is one, a lone surrogate one.
  const QList<bool> nothing = DrawsNothing(text.toUcs4());
  qsizetype codePoint = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++codePoint) {
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                      text.at(i + 1).isLowSurrogate();
    if (nothing.value(codePoint)) {
      shown += QChar(kInvisibleShownAs);
      if (pair) shown += QChar(0x200B);
    } else {
      shown += text.at(i);
      if (pair) shown += text.at(i + 1);
    }
    if (pair) ++i;
  }
  return shown;
}

}  // namespace

struct TEdit::THeldOrderLine {
  QRect contents;    // the field inside its frame and margins, where the text may be drawn
  QPoint topLeft;    // where the layout is drawn
};

bool TEdit::DrawsHeldOrder() const { return ReordersOrHides(text()); }

TEdit::THeldOrderLine TEdit::LayOutHeldOrder(QTextLayout& layout) {
  // The same place and scrolling as Qt's own drawing of a one-line field, so that a text looks
  // the same whoever draws it.
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  THeldOrderLine line;
  line.contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                      .marginsRemoved(textMargins());
  layout.setText(HeldOrderText(text()));
  layout.setFont(font());
  QTextOption option = layout.textOption();
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  // The override itself, which no font has, would otherwise bring a fallback font's taller line.
  QTextLayout::FormatRange override;
  override.start = 0;
  override.length = 1;
  QFont tiny = font();
  tiny.setPixelSize(1);
  override.format.setFont(tiny);
  layout.setFormats({override});
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine textLine = layout.createLine();
  layout.endLayout();

  const QFontMetrics metrics = fontMetrics();
  // As Qt measures a field's line: from the characters drawn (the squares, not what they stand
  // for, whose fallback font may be taller), without the override.
  const int height =
      std::max(metrics.boundingRect(layout.text().mid(1)).height(), metrics.height());
  const QRect& r = line.contents;
  int top = r.y() + (r.height() - height + 1) / 2;
  if (alignment() & Qt::AlignTop) top = r.y() + 1;
  if (alignment() & Qt::AlignBottom) top = r.y() + r.height() - height - 1;
  const QRect lineRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, height);
  const int cursorX = qRound(textLine.cursorToX(cursorPosition() + 1));
  const int widthUsed = qRound(textLine.naturalTextWidth()) + 1;
  if (widthUsed <= lineRect.width())
    hscroll_ = 0;
  else if (cursorX - hscroll_ >= lineRect.width())
    hscroll_ = cursorX - lineRect.width() + 1;
  else if (cursorX - hscroll_ < 0 && hscroll_ < widthUsed)
    hscroll_ = cursorX;
  else if (widthUsed - hscroll_ < lineRect.width())
    hscroll_ = widthUsed - lineRect.width() + 1;
  else
    hscroll_ = std::max(0, hscroll_);
  line.topLeft =
      lineRect.topLeft() - QPoint(hscroll_, qRound(textLine.ascent()) - metrics.ascent());
  return line;
}

void TEdit::paintEvent(QPaintEvent* event) {
  if (!DrawsHeldOrder()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  QTextLayout layout;
  const THeldOrderLine line = LayOutHeldOrder(layout);
  painter.setClipRect(line.contents);
  const QPalette colours = palette();
  painter.setPen(colours.text().color());
  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    QTextLayout::FormatRange selected;
    selected.start = selectionStart() + 1;
    selected.length = selectionLength();
    selected.format.setBackground(colours.brush(QPalette::Highlight));
    selected.format.setForeground(colours.brush(QPalette::HighlightedText));
    selections.append(selected);
  }
  layout.draw(&painter, line.topLeft, selections, line.contents);
  if (hasFocus() && cursorShown_ && !isReadOnly()) {
    // A plain bar as Qt draws in a left-to-right text, as high as the line: QTextLayout would flag
    // the direction of a text that holds an override, which this one always runs in.
    const QTextLine textLine = layout.lineAt(0);
    const qreal ascent = textLine.ascent();
    const qreal descent = textLine.descent();
    const int cursor = cursorPosition();
    const qreal x = line.topLeft.x() + textLine.cursorToX(cursor + 1);
    const qreal y = line.topLeft.y() + textLine.y();
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    // Inverted over what it covers, and as wide at every scale, again as Qt draws it.
    if (painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
      painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const QTransform& device = painter.deviceTransform();
    const qreal scale = device.m11();
    if (device.type() != QTransform::TxScale || std::trunc(scale) == scale) {
      painter.fillRect(QRectF(x, y, width, ascent + descent), painter.pen().brush());
    } else {
      QPen pen(painter.pen().brush(), qRound(width * scale), Qt::SolidLine, Qt::FlatCap);
      pen.setCosmetic(true);
      painter.setPen(pen);
      const qreal centre = x + width / 2.0;
      qreal bottom = y + ascent + descent;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
      bottom = std::ceil(bottom);  // later Qt releases end the bar on a whole pixel
#endif
      painter.drawLine(QPointF(centre, y), QPointF(centre, bottom));
    }
  }
}

int TEdit::HeldOrderPositionAt(QPoint at) {
  QTextLayout layout;
  const THeldOrderLine line = LayOutHeldOrder(layout);
  const int position =
      layout.lineAt(0).xToCursor(at.x() - line.topLeft.x(), QTextLine::CursorBetweenCharacters);
  return std::clamp(position - 1, 0, static_cast<int>(text().size()));
}

QRect TEdit::CharacterRect(int offset) {
  if (offset < 0 || offset >= text().size()) return {};
  const int next = offset + (text().at(offset).isHighSurrogate() && offset + 1 < text().size() &&
                                     text().at(offset + 1).isLowSurrogate()
                                 ? 2
                                 : 1);
  if (DrawsHeldOrder()) {
    QTextLayout layout;
    const THeldOrderLine line = LayOutHeldOrder(layout);
    const QTextLine textLine = layout.lineAt(0);
    const qreal left = textLine.cursorToX(offset + 1);  // after the override that opens the text
    const qreal right = textLine.cursorToX(next + 1);
    return QRect(line.topLeft.x() + qRound(left), line.topLeft.y(), qRound(right) - qRound(left),
                 qRound(textLine.height()));
  }
  // Qt lays the text out on one line, left to right, and scrolls that line as the cursor moves;
  // how far it has scrolled shows in the cursor's rectangle, whose middle is the cursor.
  QTextLayout layout(text(), font());
  QTextOption option = layout.textOption();
  option.setTextDirection(Qt::LeftToRight);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine textLine = layout.createLine();
  layout.endLayout();
  const QRectF cursor = inputMethodQuery(Qt::ImCursorRectangle).toRectF();
  const qreal shift = cursor.center().x() - textLine.cursorToX(cursorPosition());
  const qreal left = textLine.cursorToX(offset) + shift;
  const qreal right = textLine.cursorToX(next) + shift;
  return QRect(qRound(left), qRound(cursor.top()), qRound(right) - qRound(left),
               std::max(1, qRound(cursor.height()) - 1));
}

int TEdit::PositionAt(QPoint at) {
  return DrawsHeldOrder() ? HeldOrderPositionAt(at) : cursorPositionAt(at);
}

void TEdit::MoveCursorTo(int position, bool mark) {
  if (!mark) {
    setCursorPosition(position);
    return;
  }
  int anchor = cursorPosition();
  if (hasSelectedText())
    anchor = cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
  setSelection(anchor, position - anchor);
}

void TEdit::mousePressEvent(QMouseEvent* event) {
  if (!DrawsHeldOrder() || event->button() == Qt::RightButton) {
    QLineEdit::mousePressEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint();
  if (tripleClick_.isActive() &&
      (at - doubleClickAt_).manhattanLength() < QApplication::startDragDistance()) {
    tripleClick_.stop();
    selectAll();
    return;
  }
  selecting_ = event->button() == Qt::LeftButton;
  MoveCursorTo(HeldOrderPositionAt(at), event->modifiers() & Qt::ShiftModifier);
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!DrawsHeldOrder() || !selecting_) {
    QLineEdit::mouseMoveEvent(event);
    return;
  }
  if (event->buttons() & Qt::LeftButton)
    MoveCursorTo(HeldOrderPositionAt(event->position().toPoint()), true);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasSelecting = selecting_;
  selecting_ = false;
  if (!DrawsHeldOrder() && !wasSelecting) {
    QLineEdit::mouseReleaseEvent(event);
    return;
  }
  // As in every text field on X: a selection made becomes the primary selection, and the middle
  // button pastes it where the press put the cursor.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr || !clipboard->supportsSelection()) return;
  if (event->button() == Qt::LeftButton && hasSelectedText()) {
    clipboard->setText(selectedText(), QClipboard::Selection);
  } else if (event->button() == Qt::MiddleButton && !isReadOnly()) {
    deselect();
    insert(clipboard->text(QClipboard::Selection));
  }
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!DrawsHeldOrder() || event->button() != Qt::LeftButton) {
    QLineEdit::mouseDoubleClickEvent(event);
    return;
  }
  // The word under the pointer, without the spaces after it; a third click selects everything.
  QTextLayout layout;
  LayOutHeldOrder(layout);
  const int length = static_cast<int>(text().size());
  const int at = HeldOrderPositionAt(event->position().toPoint());
  const int start = std::clamp(
      layout.previousCursorPosition(std::min(at + 1, length) + 1, QTextLayout::SkipWords) - 1, 0,
      length);
  int end = std::clamp(layout.nextCursorPosition(start + 1, QTextLayout::SkipWords) - 1, start,
                       length);
  while (end > std::max(at, start) && text().at(end - 1).isSpace()) --end;
  setSelection(start, end - start);
  doubleClickAt_ = event->position().toPoint();
  tripleClick_.start(QApplication::doubleClickInterval());
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  RestartBlink();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  RestartBlink();
}

void TEdit::RestartBlink() {
  cursorShown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (DrawsHeldOrder() && hasFocus() && flash >= 2)
    blink_.start(flash / 2);
  else
    blink_.stop();
  update();
}
