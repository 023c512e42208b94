// The application object that keeps keys with the control focused when they were pressed.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyorder.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

// At most this many keys are kept waiting to come back; a key that never does (a screen reader
// used it up) is forgotten once a later one comes back or comes straight through, and the oldest
// once there are too many.
constexpr std::size_t kMaxHeldKeys = 256;

bool IsKey(const QEvent* event) {
  return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::deque<TApplication::THeldKey>::iterator TApplication::FindHeld(const QWindow* window,
                                                                    const QKeyEvent& event) {
  for (auto it = held_.begin(); it != held_.end(); ++it)
    if (it->window == window && it->type == event.type() && it->key == event.key() &&
        it->modifiers == event.modifiers() && it->scanCode == event.nativeScanCode() &&
        it->text == event.text() && it->autoRepeat == event.isAutoRepeat())
      return it;
  return held_.end();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  if (!IsKey(event) || receiver == nullptr) return QApplication::notify(receiver, event);
  if (receiver->isWidgetType()) {
    reachedControl_ = true;
    return QApplication::notify(receiver, event);
  }
  if (!receiver->isWindowType()) return QApplication::notify(receiver, event);

  auto* window = static_cast<QWindow*>(receiver);
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (event->spontaneous()) {
    // Straight from the window system: should the key not reach a control now, it was held back.
    QPointer<QObject> focus = window->focusObject();
    const bool outer = reachedControl_;
    reachedControl_ = false;
    const bool result = QApplication::notify(receiver, event);
    auto* control = qobject_cast<QWidget*>(focus.data());
    if (reachedControl_) {
      // Whatever holds keys holds every one: a key that came straight through means that none
      // is held now, and any noted before will not come back.
      held_.clear();
    } else if (control != nullptr && control->isEnabled()) {
      if (held_.size() == kMaxHeldKeys) held_.pop_front();
      held_.push_back({window, focus, key.type(), key.key(), key.modifiers(),
                       key.nativeScanCode(), key.text(), key.isAutoRepeat()});
    }
    reachedControl_ = outer || reachedControl_;
    return result;
  }

  // Sent again: to the control noted when it came in, if that control can still take it and
  // nothing (a menu, a keyboard grab) has the keyboard now.
  const auto held = FindHeld(window, key);
  if (held == held_.end()) return QApplication::notify(receiver, event);
  QPointer<QObject> focus = held->focus;
  held_.erase(held_.begin(), held + 1);
  auto* control = qobject_cast<QWidget*>(focus.data());
  const bool free = QWidget::keyboardGrabber() == nullptr && activePopupWidget() == nullptr &&
                    activeModalWidget() == nullptr;
  if (control == nullptr || !free || !control->isEnabled() || !control->isVisible() ||
      control->window()->windowHandle() != window)
    return QApplication::notify(receiver, event);
  return notify(control, event);
}
