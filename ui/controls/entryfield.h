// A row's entry field: a one-line text field that the engine reads and empties.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QPoint>
#include <QTimer>
#include <string>
#include <string_view>

#include "host.h"

class QMenu;
class QTextLayout;

// Text arrives by typing (keys, which the main window's key preview filters, and input-method
// commits, which the field filters itself: digits only), by pasting (the field's menu and
// Shift+Insert) and through the accessibility bus. Whatever arrives, the field holds one line
// (a line break becomes a space) of at most MaxLength() characters. Dropped text is refused.
//
// A number runs left to right: when a pasted text holds characters that Qt would reorder (a
// right-to-left letter, a direction mark or override) or hide (a zero-width space, any other
// invisible format character), the field draws the text itself, in the order held, left to
// right, each invisible character as a white square; clicks, drags and the cursor follow what is
// drawn. Every other text is Qt's to draw.
//
// The rules of what goes in are entryrules.h's; the line drawn in the order held, with its
// scrolling, cursor and mouse, is heldorderline.cpp's; the Dutch names of the menu's standard
// items are dutchmenuitems.h's.
class TEdit : public QLineEdit, public TEntryField {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent);

  // The field's text as UTF-8, so that a rejected paste is quoted back exactly as it stands.
  std::string Text() const override;
  // Sets the field's text; a text equal to what the field shows changes nothing.
  void SetText(std::string_view text) override;

  // The most characters the field holds. Characters are counted whole (one outside the basic
  // plane is one character, not two halves), and what is typed or pasted past the limit is cut
  // off before it goes in, never in the middle of a character.
  int MaxLength() const { return maxChars_; }
  void SetMaxLength(int chars);

  // The field's context menu: the standard items in Dutch, like every other text of the program
  // and whatever the user's language, each showing beside it the key that does the same in this
  // field (Shift+Del, Ctrl+Ins, Shift+Ins) or none; the keys Qt would show there (Ctrl+Z, Ctrl+X,
  // Ctrl+C, Ctrl+V, Ctrl+A) type control characters the window discards. Then whatever the
  // listeners of ContextMenuOpening add.
  QMenu* CreateContextMenu();

  // Puts text in place of the text from start to end (places in UTF-16 units, each taken into
  // the text) as a paste at that place does, through the field's own insertion: the line and
  // character rules cut what goes in and never what was there, the cursor ends after what went in,
  // and undo takes it back. Text from the accessibility bus goes in this way.
  void PasteOver(int start, int end, const QString& text);

  // Where the character at offset (a UTF-16 place: a character outside the basic plane is
  // measured whole from its first half) stands in the field as the field shows it, in the field's
  // coordinates; an empty rectangle for an offset outside the text.
  QRect CharacterRect(int offset);
  // The place between two characters nearest to at (the field's coordinates), as the field shows
  // its text.
  int PositionAt(QPoint at);

 signals:
  // The field's context menu is made, its standard items in place; a listener adds its own items
  // after them.
  void ContextMenuOpening(QMenu& menu);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The text as drawn in held order, and where its line starts in the field.
  struct THeldOrderLine;
  THeldOrderLine LayOutHeldOrder(QTextLayout& layout);
  bool DrawsHeldOrder() const;
  int HeldOrderPositionAt(QPoint at);
  void MoveCursorTo(int position, bool mark);
  void CloseUndoStep();
  void RestartBlink();

  int maxChars_ = 32767;
  int hscroll_ = 0;           // how far the text drawn in held order is scrolled to the left
  bool cursorShown_ = true;   // the blinking cursor's phase while the field draws its text
  QTimer blink_;
  bool selecting_ = false;    // the left button went down in the field and is held
  QPoint doubleClickAt_;      // where the last double click was, for a third click
  QTimer tripleClick_;        // runs while a third click there selects everything
};
