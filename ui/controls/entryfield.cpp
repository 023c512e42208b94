// The entry field seen by the engine through its text, and by the user through the keyboard.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entryfield.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "invisiblecharacters.h"
#include "utf8text.h"

namespace {

// A line break of any kind: LF, VT, FF, CR, NEL and the Unicode line and paragraph separators.
bool IsLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Keeps a field's text on one line and to a number of characters. A QLineEdit's own limit counts
// UTF-16 units and cuts a pasted character outside the basic plane in two. This one runs after
// every change, whatever made it (keys, pastes, the accessibility bus, a set text), and cuts what
// went in last: the characters just before the cursor, where a typed or pasted text ends.
class TCharacterLimit : public QValidator {
 public:
  TCharacterLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

  State validate(QString& input, int& pos) const override {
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

 private:
  int limit_;
};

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

bool IsTypedDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // Input methods (dead keys, Compose, a virtual keyboard) may commit text here; a keyboard that
  // asks is told that digits are all the field takes, and inputMethodEvent keeps to that.
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
  setAcceptDrops(false);
  // The field's text runs left to right whatever the desktop's language; Qt still reorders a
  // right-to-left run or one a pasted direction mark opens (the error box quotes the text in the
  // order held).
  setLayoutDirection(Qt::LeftToRight);
  setValidator(new TCharacterLimit(maxChars_, this));
  // Qt redraws only the pieces it would change itself; where the field draws its text, a change
  // can move anything. A text Qt draws again stops the field's own blinking.
  const auto changed = [this] {
    if (DrawsHeldOrder() || blink_.isActive()) RestartBlink();
  };
  connect(this, &QLineEdit::textChanged, this, changed);
  connect(this, &QLineEdit::cursorPositionChanged, this, changed);
  connect(this, &QLineEdit::selectionChanged, this, changed);
  connect(&blink_, &QTimer::timeout, this, [this] {
    cursorShown_ = !cursorShown_;
    update();
  });
  tripleClick_.setSingleShot(true);
}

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

void TEdit::PasteOver(int start, int end, const QString& text) {
  const int size = static_cast<int>(QLineEdit::text().size());
  start = std::clamp(start, 0, size);
  end = std::clamp(end, start, size);
  if (start == end && text.isEmpty()) return;
  // A paste is a step of its own for undo, apart from what was typed or pasted before and after.
  CloseUndoStep();
  if (start == end)
    setCursorPosition(start);
  else
    setSelection(start, end - start);
  insert(text);
  CloseUndoStep();
}

void TEdit::CloseUndoStep() {
  // The field's undo takes back together what went in between two moves of the cursor; a paste
  // closes the step itself, which nothing else can ask for: the cursor moves and comes back,
  // unheard by assistive technology, which would otherwise read out both moves.
  const int at = cursorPosition();
  if (text().isEmpty()) return;
  const QAccessible::UpdateHandler previous =
      QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
  setCursorPosition(at > 0 ? at - 1 : at + 1);
  setCursorPosition(at);
  QAccessible::installUpdateHandler(previous);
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

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  // A commit is typed text: it goes in only when it is digits, and a lone 0 it leaves goes, as a
  // typed one does. Nothing is shown while a character is being composed.
  const QString commit = event->commitString();
  const bool digits = !commit.isEmpty() && event->replacementLength() == 0 &&
                      std::all_of(commit.begin(), commit.end(),
                                  [](QChar c) { return IsTypedDigit(c.unicode()); });
  QInputMethodEvent taken;
  if (digits) taken.setCommitString(commit);
  QLineEdit::inputMethodEvent(&taken);
  if (digits && text() == QLatin1String("0")) SetText("");
  event->accept();
}

void TEdit::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void TEdit::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void TEdit::dropEvent(QDropEvent* event) { event->ignore(); }

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != QLineEdit::text()) setText(t);
}

void TEdit::SetMaxLength(int chars) {
  maxChars_ = chars;
  // Qt's own limit, in UTF-16 units, stays wide enough for the characters the validator allows.
  setMaxLength(2 * chars);
  setValidator(new TCharacterLimit(chars, this));
}

void NameStandardItemsInDutch(QMenu& menu, TMenuKeys keys) {
  struct TItem {
    const char* name;
    const char* english;
    const char* dutch;
    QKeySequence working;  // the key that does the same in an entry field, if any
  };
  static const TItem kItems[] = {
      {"edit-undo", "Undo", "&Ongedaan maken", {}},
      {"edit-redo", "Redo", "Opn&ieuw", {}},
      {"edit-cut", "Cut", "K&nippen", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
      {"edit-copy", "Copy", "&Kopi\u00ebren", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
      {"edit-paste", "Paste", "&Plakken", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
      {"edit-delete", "Delete", "&Verwijderen", {}},
      {"select-all", "Select All", "&Alles selecteren", {}},
      {"link-copy", "Copy Link Location", "&Linklocatie kopi\u00ebren", {}},
  };
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    QString plain = action->text();
    QString shown;
    const qsizetype tab = plain.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
      shown = plain.mid(tab + 1);
      plain.truncate(tab);
    }
    plain.remove(QLatin1Char('&'));
    for (const TItem& item : kItems) {
      if (action->objectName() != QLatin1String(item.name) && plain != QLatin1String(item.english))
        continue;
      QString text = QString::fromUtf8(item.dutch);
      if (keys == TMenuKeys::kWorking && !item.working.isEmpty())
        text += QLatin1Char('\t') + item.working.toString(QKeySequence::NativeText);
      else if (keys == TMenuKeys::kQt && !shown.isEmpty())
        text += QLatin1Char('\t') + shown;
      action->setText(text);
      break;
    }
  }
}

QMenu* TEdit::CreateContextMenu() {
  // Each item shows beside it the key that works for it in this field: the keys Qt would show
  // (Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+A) type control characters the window discards.
  QMenu* menu = createStandardContextMenu();
  NameStandardItemsInDutch(*menu, TMenuKeys::kWorking);
  emit ContextMenuOpening(*menu);
  return menu;
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
