// The entry field seen by the engine through its text, and by the user through the keyboard.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entryfield.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <algorithm>

#include "dutchmenuitems.h"
#include "entryrules.h"
#include "utf8text.h"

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

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  // A commit is typed text: it goes in only when it is digits, and a lone 0 it leaves goes, as a
  // typed one does. Nothing is shown while a character is being composed.
  const QString digits = CommittedDigits(*event);
  QInputMethodEvent taken;
  if (!digits.isEmpty()) taken.setCommitString(digits);
  QLineEdit::inputMethodEvent(&taken);
  if (!digits.isEmpty() && text() == QLatin1String("0")) SetText("");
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
