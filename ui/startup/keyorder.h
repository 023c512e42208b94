// Keys reach the control that had the focus when they were pressed, whenever they are delivered.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <utility>

class QEvent;
class QKeyEvent;
class QObject;
class QWindow;

// The order of keys, which the application object hands every event through. A key from the
// window system goes to a window, which hands it to its focused control. Something may hold a key
// back on its way in and send it to the window again later: the accessibility bridge does so for
// every key while a screen reader or any other assistive client listens, until the client has
// seen the key. A click that comes in meanwhile is not held, so it may move the focus first, and
// the window would then hand the key to the control clicked. This notes the focused control of
// every key that did not reach a control straight away, and hands the key, once it comes back, to
// that control, so that input takes effect in the order it was made:
// - a held key that moves the focus (Enter along the rows, Tab) takes the held keys typed after
//   it in the same place along to where it moved the focus;
// - a held key whose control's window a modal window (the error box) has come over since, or
//   that another window has taken the keyboard from (help, which disables the main window), goes
//   to that window's focused control instead;
// - a click made after a held key wins over where that key moves the focus: the key does its work
//   in the control it was typed in, and the focus stays where the click put it.
// Nothing waits: a key the assistive client uses up and never sends back holds up no other input.
class TKeyOrder {
 public:
  // How an event goes on to its receiver without the key order: QApplication's own notify.
  using TDeliver = std::function<bool(QObject* receiver, QEvent* event)>;

  explicit TKeyOrder(TDeliver deliver) : deliver_(std::move(deliver)) {}

  // Delivers event to receiver, or a held key that came back to the control noted for it.
  bool Notify(QObject* receiver, QEvent* event);

  // Keys held back and not yet come back.
  std::size_t HeldKeys() const { return held_.size(); }

 private:
  struct THeldKey {
    QPointer<QWindow> window;
    QPointer<QObject> focus;  // the control the key goes to: focused when it came in, or since
                              // carried on by a held key before it that moved the focus
    unsigned clicks;          // clicks_ when the key came in
    int type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    QString text;
    bool autoRepeat;
  };
  // The held key that event is, or held_.end().
  std::deque<THeldKey>::iterator FindHeld(const QWindow* window, const QKeyEvent& event);
  // Hands a held key that came back to its control.
  bool DeliverHeld(QWindow* window, QEvent* event, THeldKey held);

  TDeliver deliver_;
  std::deque<THeldKey> held_;
  bool reachedControl_ = false;  // set when the key being delivered reaches a control
  unsigned clicks_ = 0;          // mouse presses from the window system so far
};
