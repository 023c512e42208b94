// Keys reach the control that had the focus when they were pressed, whenever they are delivered.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <deque>

class QKeyEvent;
class QWindow;

// The application object of the program. A key from the window system goes to a window, which
// hands it to its focused control. Something may hold a key back on its way in and send it to the
// window again later: the accessibility bridge does so for every key while a screen reader or any
// other assistive client listens, until the client has seen the key. A click that comes in
// meanwhile is not held, so it may move the focus first, and the window would then hand the key
// to the control clicked. This object notes the focused control of every key that did not reach a
// control straight away, and hands the key, once it comes back, to that control.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Keys held back and not yet come back.
  std::size_t HeldKeys() const { return held_.size(); }

 private:
  struct THeldKey {
    QPointer<QWindow> window;
    QPointer<QObject> focus;  // the window's focused control when the key came in
    int type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    QString text;
    bool autoRepeat;
  };
  // The held key that event is, or held_.end().
  std::deque<THeldKey>::iterator FindHeld(const QWindow* window, const QKeyEvent& event);

  std::deque<THeldKey> held_;
  bool reachedControl_ = false;  // set when the key being delivered reaches a control
};
