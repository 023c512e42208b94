// The help window: its fixed text, and the show and hide handlers that lock the main window.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpunit.h"

#include <algorithm>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QHideEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

#include "accessibility.h"
#include "entryfield.h"
#include "fonts.h"
#include "keytranslation.h"
#include "palette.h"
#include "pixelborder.h"
#include "programicon.h"
#include "project.h"
#include "utf8text.h"

Thelpform* helpform = nullptr;

namespace {

// The start of a span of length size placed from pos within [lo, lo + span).
int PlaceAlong(int pos, int size, int lo, int span) {
  if (size >= span) return lo;
  return std::clamp(pos, lo, lo + span - size);
}

}  // namespace

QPoint PlaceWithin(const QRect& outer, const QRect& screen) {
  return {PlaceAlong(outer.x(), outer.width(), screen.x(), screen.width()),
          PlaceAlong(outer.y(), outer.height(), screen.y(), screen.height())};
}

QStringList Thelpform::HelpLines() {
  return {
      QStringLiteral("Quendril"),
      QString(),
      QStringLiteral("(Priem) factoren zijn de bouwstenen van getallen."),
      QStringLiteral("Dit programma ontbindt 4 getallen A,B,C,D"),
      QStringLiteral("en berekent de grootste gemeenschappelijke deler."),
      QString(),
      QStringLiteral("Let op:"),
      QStringLiteral("bij grote getallen kan ontbinden lang duren."),
      QString(),
      QStringLiteral("Gebruik de STOP knop om het proces te onderbreken."),
      QString(),
      QStringLiteral("Druk op <ENTER> om het volgende getal in te voeren."),
      QString(),
      QString(),
      FromUtf8(kProjectName),
      QString(),
      FromUtf8(kProjectEmail),
      FromUtf8(kProjectWebAddress),
      QString(),
      QString(),
  };
}

Thelpform::Thelpform(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow) {
  // Not a child of the main window: disabling that window would disable this one with it. A
  // dialog of it for the window system all the same (its transient parent is set when shown), so
  // that window managers keep the two together.
  setObjectName(QStringLiteral("helpform"));
  setWindowTitle(QStringLiteral("Quendril : Help / Info"));
  setWindowIcon(ProgramIcon());
  // Closing this window must never end the program, even when it is the last one on screen.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Outer frame 505 x 548 at 638, 130. Like the main window, the client area leaves room for a
  // frame of 8 pixels at the sides and bottom and 31 at the top; move() places the frame itself.
  move(638, 130);
  resize(kOuterWidth - kDesignedFrame.left() - kDesignedFrame.right(),
         kOuterHeight - kDesignedFrame.top() - kDesignedFrame.bottom());
  setFont(MakeFont("MS Sans Serif", 10));
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, clBtnFace);
  setPalette(windowPalette);
  setAutoFillBackground(true);

  Memo1 = new TMemo(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(13, 13, 384, 397);
  Memo1->setFont(MakeFont("Arial", 15));
  QPalette memoPalette = Memo1->palette();
  memoPalette.setColor(QPalette::Text, clNavy);
  memoPalette.setColor(QPalette::Base, clWindow);
  Memo1->setPalette(memoPalette);
  Memo1->setReadOnly(true);
  // A plain box, the same width on every side at any scale: the style's sunken panel, and a
  // frame's own box, land between device pixels on a screen scaled by 1.25 or 1.5.
  new TPixelBorder(*Memo1, QColor(160, 160, 160));
  // Read-only but still a tab stop whose text can be selected and copied from the keyboard.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo1->setFocusPolicy(Qt::StrongFocus);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setPlainText(HelpLines().join(QLatin1Char('\n')));
  Memo1->installEventFilter(this);
  setFocusProxy(Memo1);
  MakeHelpAccessible(*this, *Memo1);
}

void Thelpform::KeepOnMainScreen() {
  QScreen* screen = mainWindow_ ? mainWindow_->screen() : this->screen();
  if (screen == nullptr) return;
  // The real frame once the window system has drawn one; before that, the one the outer size
  // was designed with.
  QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  if (frame.isNull()) frame = kDesignedFrame;
  // A shown window is where the window system has it; a hidden one where it will come up.
  QWindow* handle = windowHandle();
  const bool shown = isVisible() && handle != nullptr;
  const QRect outer(shown ? handle->framePosition() : pos(), size().grownBy(frame));
  const QPoint place = PlaceWithin(outer, screen->availableGeometry());
  if (place == outer.topLeft()) return;
  if (shown)
    handle->setFramePosition(place);
  else
    move(place);
}

void Thelpform::FormShow() {
  if (mainWindow_) {
    // Disabling the main window takes the focus from its control; FormHide gives it back.
    focusInMainWindow_ = mainWindow_->focusWidget();
    mainWindow_->setEnabled(false);
  }
  const QString fixed = HelpLines().join(QLatin1Char('\n'));
  if (Memo1->toPlainText() != fixed) Memo1->setPlainText(fixed);
}

void Thelpform::FormHide() {
  // hide() on a hidden window sends no hide event, so the nested run through hideEvent ends here.
  hide();
  if (mainWindow_) {
    mainWindow_->setEnabled(true);
    // Enabling hands the focus to the first tab stop; the control that had it before the help
    // window came up gets it back, as it was (an entry field keeps its cursor and selection).
    QWidget* before = focusInMainWindow_;
    focusInMainWindow_ = nullptr;
    if (before != nullptr && before->window() == mainWindow_ && before->isEnabled())
      before->setFocus(Qt::ActiveWindowFocusReason);
    if (mainWindow_->isVisible()) mainWindow_->activateWindow();
  }
}

void Thelpform::BringToFront() {
  // Window managers may minimise any window, whatever its hints; a shown help window comes back.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void Thelpform::FormClose() { FormHide(); }

void Thelpform::FormKeyPress(char& Key) {
  if (Key == 27) FormHide();
}

void Thelpform::setVisible(bool visible) {
  // Before the window system has the window: on the first showing move() then places the frame,
  // as in the constructor; from the second on, the window knows its real frame. (Once the window
  // exists and before it was first shown, move() would take its frame as none and place the
  // client area there, the title bar above it.)
  const bool showing = visible && !isVisible();
  const bool known = windowHandle() != nullptr;
  if (showing) KeepOnMainScreen();
  QWidget::setVisible(visible);
  // One Qt release brings a window the window system already had back where it last was,
  // whatever it was told while hidden; a second look, once it is up, puts it in its place.
  if (showing && known) KeepOnMainScreen();
}

void Thelpform::showEvent(QShowEvent* event) {
  // A spontaneous show is the window system restoring the window, not a new showing.
  if (!event->spontaneous()) {
    FormShow();
    // Keep this window above the main window, as a dialog of it, and bring it to the front when
    // the disabled main window is clicked.
    QWindow* own = windowHandle();
    QWindow* main = mainWindow_ ? mainWindow_->windowHandle() : nullptr;
    if (own != nullptr && main != nullptr) {
      own->setTransientParent(main);
      if (watchedMainWindow_ != main) {
        if (watchedMainWindow_) watchedMainWindow_->removeEventFilter(this);
        main->installEventFilter(this);
        watchedMainWindow_ = main;
      }
    }
    // Shown means in front with the keyboard, so that Escape reaches it, also where no window
    // manager hands a new window the focus.
    raise();
    activateWindow();
  }
  QWidget::showEvent(event);
}

void Thelpform::hideEvent(QHideEvent* event) {
  // A spontaneous hide is the window being minimised; the main window stays locked then.
  if (!event->spontaneous()) FormHide();
  QWidget::hideEvent(event);
}

void Thelpform::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void Thelpform::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the window itself (no control has the focus) are previewed here; keys the
  // memo passed on were previewed already on their way in.
  if (focusWidget() == nullptr || focusWidget() == this) PreviewKey(event);
  QWidget::keyPressEvent(event);
}

bool Thelpform::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Memo1 && event->type() == QEvent::KeyPress) {
    PreviewKey(static_cast<QKeyEvent*>(event));
    return false;
  }
  // A click on the locked main window, or the window manager handing it the keyboard (a click on
  // its title bar, a task bar, Alt+Tab, or this window being minimised), brings this window back
  // to the front with the keyboard.
  if (watched == watchedMainWindow_ && isVisible()) {
    if (event->type() == QEvent::MouseButtonPress && (!isActiveWindow() || isMinimized()))
      BringToFront();
    else if (event->type() == QEvent::FocusIn || event->type() == QEvent::WindowActivate)
      // Once the window system's activation of the main window is over: while it lasts, this
      // window may still count as the active one.
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (isVisible() && (!isActiveWindow() || isMinimized() ||
                                QGuiApplication::focusWindow() != windowHandle()))
              BringToFront();
          },
          Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void Thelpform::PreviewKey(const QKeyEvent* event) {
  for (QChar c : TypedText(*event)) {
    if (c.unicode() > 0xFF) continue;
    char key = static_cast<char>(c.unicode());
    FormKeyPress(key);
  }
}
