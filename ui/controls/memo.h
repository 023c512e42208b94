// The help window's text: read, selected and copied, never changed.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QRectF>

class QMenu;

// A text that can be read, selected and copied but never changed: no key, input method, drop or
// paste edits it, and assistive technology finds no editable text in it.
class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  // Pixels from one line of the text to the next, whatever leading the font reports.
  static constexpr int kLinePitch = 17;

  explicit TMemo(QWidget* parent);

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // Where the text's lines begin as laid out (places in the plain text, in UTF-16 units): each
  // line of the help text, and each line a long one wraps into.
  QList<int> LineStarts() const;
  // Where the character at place position (a UTF-16 place in the plain text) is drawn, in the
  // viewport's coordinates: from where the layout puts the cursor before it to where it puts the
  // cursor after it, one line's pitch high; a line break is as wide as a space. Empty for a place
  // outside the text.
  QRectF CharacterBox(int position) const;

  // The text's context menu at pos (in the text's own coordinates): Qt's items for a read-only
  // text (copy, select all), named in Dutch with the keys that work for them here.
  QMenu* CreateContextMenu(const QPoint& pos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};
