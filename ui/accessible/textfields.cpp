// Accessible interfaces for the program's text controls: the entry fields and the help text.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfields.h"

#include <QTextCursor>
#include <algorithm>

#include "accessibletext.h"
#include "entryfield.h"
#include "memo.h"
#include "placement.h"

namespace {

// The run of attributes that offset lies in, in a text of count characters drawn in one font and
// one colour: the whole text, with no attributes; outside the text none, with -1 as both offsets.
QString WholeTextRun(int count, int offset, int* startOffset, int* endOffset) {
  const bool inside = offset >= 0 && offset <= count;
  *startOffset = inside ? 0 : -1;
  *endOffset = inside ? count : -1;
  return {};
}

// A row's entry field: editable text whose value is the field's text. Offsets count characters
// (one outside the basic plane is one). What the accessibility bus puts in, inserts, replaces or
// sets is pasted at that place, through the field's own paste rules (one line, the character
// limit cutting what goes in), and undo takes it back as it does a paste.
class TEditAccessible : public TPlacedAccessible,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TEditAccessible(TEdit* edit) : TPlacedAccessible(edit, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return TPlacedAccessible::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Edit()->text();
    return TPlacedAccessible::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      TPlacedAccessible::setText(t, text);
      return;
    }
    if (TakesInput())
      Edit()->PasteOver(0, static_cast<int>(Edit()->text().size()), WholeCharacters(text));
  }

  QAccessible::State state() const override {
    QAccessible::State s = TPlacedAccessible::state();
    if (Edit()->isReadOnly())
      s.readOnly = true;
    else
      s.editable = true;
    s.selectableText = true;
    s.hasPopup = true;  // the field's own menu
    return s;
  }

  // The text interface, on the field's text, cursor and selection.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    const TCharacterText text = Text();
    *startOffset = text.Offset(Edit()->selectionStart());
    *endOffset = text.Offset(Edit()->selectionEnd());
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0 && TakesInput()) Edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0 || !TakesInput()) return;
    const TCharacterText text = Text();
    const int start = text.Index(startOffset);
    Edit()->setSelection(start, text.Index(endOffset) - start);
  }
  int cursorPosition() const override { return Text().Offset(Edit()->cursorPosition()); }
  void setCursorPosition(int position) override {
    if (TakesInput()) Edit()->setCursorPosition(Text().Index(position));
  }
  QString text(int startOffset, int endOffset) const override {
    return Text().Mid(startOffset, endOffset);
  }
  int characterCount() const override { return Text().Count(); }
  QRect characterRect(int offset) const override {
    // Answered at once past the end: a caller may ask of every offset up to one far beyond it.
    if (offset < 0 || offset >= Edit()->text().size()) return {};
    const TCharacterText text = Text();
    if (offset >= text.Count()) return {};
    const QRect r = Edit()->CharacterRect(text.Index(offset));
    return r.isEmpty() ? QRect() : ScreenEdges(*Edit(), QRectF(r));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = WidgetPoint(*Edit(), point);
    if (!Edit()->rect().contains(local)) return -1;
    return CharacterAtPoint(*this, Text().Offset(Edit()->PositionAt(local)), point);
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    if (!TakesInput()) return;
    const TCharacterText text = Text();
    Edit()->setCursorPosition(text.Index(endIndex));
    Edit()->setCursorPosition(text.Index(startIndex));
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    return WholeTextRun(characterCount(), offset, startOffset, endOffset);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    return TextPiece(Text(), {0}, TTextSide::kBefore, offset, boundary, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return TextPiece(Text(), {0}, TTextSide::kAt, offset, boundary, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return TextPiece(Text(), {0}, TTextSide::kAfter, offset, boundary, startOffset, endOffset);
  }

  // The editable text interface: each change is a paste at its place.
  void deleteText(int startOffset, int endOffset) override { Paste(startOffset, endOffset, {}); }
  void insertText(int offset, const QString& text) override { Paste(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    Paste(startOffset, endOffset, text);
  }

 private:
  TEdit* Edit() const { return static_cast<TEdit*>(widget()); }
  TCharacterText Text() const { return TCharacterText(Edit()->text()); }

  // Pastes text over the characters from start to end, both taken into the text.
  void Paste(int startOffset, int endOffset, const QString& text) {
    if (!TakesInput()) return;
    const TCharacterText held = Text();
    const int start = held.Index(startOffset);
    const int end = std::max(start, held.Index(endOffset));
    Edit()->PasteOver(start, end, WholeCharacters(text));
  }

  // The bus's text without a half character: Qt's bridge cuts an inserted text to the length
  // the caller gives, in UTF-16 units, which may leave the first half of a pair at its end.
  static QString WholeCharacters(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!text.at(i).isSurrogate()) continue;
      if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        ++i;
      else
        text.remove(i--, 1);
    }
    return text;
  }
};

// The help text: a read-only text that can be read line by line (its lines as laid out),
// selected and copied, and offers no editable text: whatever asks to change it changes nothing.
// Offsets count characters, as in the entry fields.
class TMemoAccessible : public TPlacedAccessible, public QAccessibleTextInterface {
 public:
  explicit TMemoAccessible(QWidget* w) : TPlacedAccessible(w, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return TPlacedAccessible::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = TPlacedAccessible::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Memo()->toPlainText();
    return TPlacedAccessible::text(t);
  }
  void setText(QAccessible::Text, const QString&) override {}

  // The text interface, on the memo's document and its cursor.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const QTextCursor c = Memo()->textCursor();
    if (selectionIndex != 0 || !c.hasSelection()) return;
    const TCharacterText text = Text();
    *startOffset = text.Offset(c.selectionStart());
    *endOffset = text.Offset(c.selectionEnd());
  }
  int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex != 0 || !TakesInput()) return;
    QTextCursor c = Memo()->textCursor();
    c.clearSelection();
    Memo()->setTextCursor(c);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0 || !TakesInput()) return;
    const TCharacterText text = Text();
    QTextCursor c = Memo()->textCursor();
    c.setPosition(text.Index(startOffset));
    c.setPosition(text.Index(endOffset), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(c);
  }
  int cursorPosition() const override { return Text().Offset(Memo()->textCursor().position()); }
  void setCursorPosition(int position) override {
    if (!TakesInput()) return;
    QTextCursor c = Memo()->textCursor();
    c.setPosition(Text().Index(position));
    Memo()->setTextCursor(c);
  }
  QString text(int startOffset, int endOffset) const override {
    return Text().Mid(startOffset, endOffset);
  }
  int characterCount() const override { return Text().Count(); }
  QRect characterRect(int offset) const override {
    // Answered at once past the end: a caller may ask of every offset up to one far beyond it.
    if (offset < 0 || offset >= Memo()->document()->characterCount()) return {};
    const TCharacterText text = Text();
    if (offset >= text.Count()) return {};
    const QRectF box = Memo()->CharacterBox(text.Index(offset));
    return box.isEmpty() ? QRect() : ScreenEdges(*Memo()->viewport(), box);
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = WidgetPoint(*Memo()->viewport(), point);
    if (!Memo()->viewport()->rect().contains(local)) return -1;
    const int place = Text().Offset(Memo()->cursorForPosition(local).position());
    return CharacterAtPoint(*this, place, point);
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    if (!TakesInput()) return;
    const TCharacterText text = Text();
    QTextCursor c(Memo()->document());
    c.setPosition(text.Index(endIndex));
    c.setPosition(text.Index(startIndex), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(c);
    Memo()->ensureCursorVisible();
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    return WholeTextRun(characterCount(), offset, startOffset, endOffset);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    return Piece(TTextSide::kBefore, offset, boundary, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return Piece(TTextSide::kAt, offset, boundary, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return Piece(TTextSide::kAfter, offset, boundary, startOffset, endOffset);
  }

 private:
  TMemo* Memo() const { return static_cast<TMemo*>(widget()); }
  TCharacterText Text() const { return TCharacterText(Memo()->toPlainText()); }

  QString Piece(TTextSide side, int offset, QAccessible::TextBoundaryType boundary,
                int* startOffset, int* endOffset) const {
    const TCharacterText text = Text();
    QList<int> lines;
    for (int start : Memo()->LineStarts()) lines.append(text.Offset(start));
    return TextPiece(text, lines, side, offset, boundary, startOffset, endOffset);
  }
};

}  // namespace

QAccessibleInterface* NewEditAccessible(TEdit* edit) { return new TEditAccessible(edit); }

QAccessibleInterface* NewMemoAccessible(TMemo* memo) { return new TMemoAccessible(memo); }
