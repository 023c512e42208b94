// The help window: a fixed text that holds the main window disabled while it is shown.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QWidget>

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

// Where a window whose outer frame is outer goes so that it lies wholly within screen: where it is
// when it does; otherwise moved the shortest way in, and to the screen's left or top edge along a
// side where it is larger than the screen, so that its title bar stays within reach.
QPoint PlaceWithin(const QRect& outer, const QRect& screen);

class Thelpform : public QWidget {
  Q_OBJECT

 public:
  // The window's outer size, frame and title bar included.
  static constexpr int kOuterWidth = 505;
  static constexpr int kOuterHeight = 548;
  // The frame the outer size allows for, where the window system has not told the real one.
  static constexpr QMargins kDesignedFrame{8, 31, 8, 8};

  // Builds the window hidden. mainWindow is disabled while this window is shown; it must outlive
  // the shown state (a stale pointer is noticed and skipped).
  explicit Thelpform(QWidget* mainWindow);

  TMemo* Memo1;

  // Runs just before the window appears: disables the main window and puts the fixed text back
  // should anything have changed it.
  void FormShow();
  // Hides this window (nothing happens if it is hidden already), then enables the main window
  // and makes it the active window.
  void FormHide();
  // The close button: hides through FormHide.
  void FormClose();
  // Sees every character typed in this window before the memo does; Escape (27) hides the
  // window. The character is not withheld.
  void FormKeyPress(char& Key);

  // Puts the shown window in front with the keyboard, restoring it first if it was minimised.
  void BringToFront();

  // Keeps the window at its place (left 638, top 130 as designed, or where the user moved it)
  // where that lies wholly on the screen that holds the main window, and otherwise moves it the
  // shortest way onto that screen. Runs each time the window is shown, just before, and again
  // just after when the window had been shown before.
  void KeepOnMainScreen();

  void setVisible(bool visible) override;

  // The memo's lines, in order: the fixed text and the project's credits.
  static QStringList HelpLines();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PreviewKey(const QKeyEvent* event);

  QPointer<QWidget> mainWindow_;
  // The main window's focused control when this window was shown.
  QPointer<QWidget> focusInMainWindow_;
  // The main window's own window-system window, watched for clicks while it is disabled.
  QPointer<QObject> watchedMainWindow_;
};

// The one help window, created hidden at start-up after the main window.
extern Thelpform* helpform;
