// The help window: a fixed text that holds the main window disabled while it is shown.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "memo.h"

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
