// Keys kept with the control focused when they were pressed.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyorder.h"

#include <QApplication>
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

bool IsClick(const QEvent* event) {
  return event->spontaneous() && (event->type() == QEvent::MouseButtonPress ||
                                  event->type() == QEvent::MouseButtonDblClick);
}

// The modal window that keeps input from control's window, or none: an application-modal window
// that is neither that window nor one of its own, or a window-modal one over it.
QWidget* ModalOver(const QWidget& control) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return nullptr;
  const QWidget* window = control.window();
  for (const QWidget* w = window; w != nullptr; w = w->parentWidget())
    if (w == modal) return nullptr;
  if (modal->windowModality() == Qt::ApplicationModal) return modal;
  for (const QWidget* w = modal->parentWidget(); w != nullptr; w = w->parentWidget())
    if (w->window() == window) return modal;
  return nullptr;
}

// The window of the program that takes keys now in place of control's, which takes none any more
// (the main window, disabled while help is up), or none: the active window if it is another of the
// program's, else the one other window shown and taking input.
QWidget* WindowTakingKeysFor(const QWidget& control) {
  const QWidget* own = control.window();
  if (own->isEnabled()) return nullptr;
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active != own && active->isEnabled()) return active;
  QWidget* found = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == own || !top->isVisible() || !top->isEnabled() ||
        top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
      continue;
    if (found != nullptr) return nullptr;
    found = top;
  }
  return found;
}

}  // namespace

std::deque<TKeyOrder::THeldKey>::iterator TKeyOrder::FindHeld(const QWindow* window,
                                                              const QKeyEvent& event) {
  for (auto it = held_.begin(); it != held_.end(); ++it)
    if (it->window == window && it->type == event.type() && it->key == event.key() &&
        it->modifiers == event.modifiers() && it->scanCode == event.nativeScanCode() &&
        it->text == event.text() && it->autoRepeat == event.isAutoRepeat())
      return it;
  return held_.end();
}

bool TKeyOrder::Notify(QObject* receiver, QEvent* event) {
  if (IsClick(event)) ++clicks_;
  if (!IsKey(event) || receiver == nullptr) return deliver_(receiver, event);
  if (receiver->isWidgetType()) {
    reachedControl_ = true;
    return deliver_(receiver, event);
  }
  if (!receiver->isWindowType()) return deliver_(receiver, event);

  auto* window = static_cast<QWindow*>(receiver);
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (event->spontaneous()) {
    // Straight from the window system: should the key not reach a control now, it was held back.
    QPointer<QObject> focus = window->focusObject();
    const bool outer = reachedControl_;
    reachedControl_ = false;
    const bool result = deliver_(receiver, event);
    auto* control = qobject_cast<QWidget*>(focus.data());
    if (reachedControl_) {
      // Whatever holds keys holds every one: a key that came straight through means that none
      // is held now, and any noted before will not come back.
      held_.clear();
    } else if (control != nullptr && control->isEnabled()) {
      if (held_.size() == kMaxHeldKeys) held_.pop_front();
      held_.push_back({window, focus, clicks_, key.type(), key.key(), key.modifiers(),
                       key.nativeScanCode(), key.text(), key.isAutoRepeat()});
    }
    reachedControl_ = outer || reachedControl_;
    return result;
  }

  // Sent again: to the control noted when it came in.
  const auto held = FindHeld(window, key);
  if (held == held_.end()) return deliver_(receiver, event);
  const THeldKey noted = *held;
  held_.erase(held_.begin(), held + 1);
  return DeliverHeld(window, event, noted);
}

bool TKeyOrder::DeliverHeld(QWindow* window, QEvent* event, THeldKey held) {
  auto* control = qobject_cast<QWidget*>(held.focus.data());
  // A modal window that came up since (the error box, brought up by a key before this one) has
  // the keyboard now: the key goes to its focused control.
  // So does a key whose control's window takes no input any more because a key before it
  // brought up another window (help): that window has the keyboard.
  if (control != nullptr) {
    QWidget* taking = ModalOver(*control);
    if (taking == nullptr) taking = WindowTakingKeysFor(*control);
    if (taking != nullptr)
      control = taking->focusWidget() != nullptr ? taking->focusWidget() : taking;
  }
  // Nothing else (a menu, a keyboard grab) may have the keyboard now, and the control must still
  // take keys; else the window hands the key on as it would.
  if (control == nullptr || QWidget::keyboardGrabber() != nullptr ||
      QApplication::activePopupWidget() != nullptr || !control->isEnabled() ||
      !control->isVisible())
    return deliver_(window, event);

  // Tab moves on from the focused control: a held Tab does so from the control it was typed in,
  // which has the focus for it. Any other key does its work in its control as it is.
  QWidget* top = control->window();
  QPointer<QWidget> before = top->focusWidget();
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (before != control && control->focusPolicy() != Qt::NoFocus && event->type() == QEvent::KeyPress &&
      (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab))
    control->setFocus(Qt::OtherFocusReason);
  QPointer<QWidget> start = top->focusWidget();
  QPointer<QObject> target = control;
  const bool result = Notify(control, event);
  // Where the key moved the focus, the held keys typed after it in the same place (no click
  // between) follow.
  QWidget* after = top->focusWidget();
  if (after != nullptr && after != start) {
    for (THeldKey& later : held_)
      if (later.clicks == held.clicks &&
          (later.focus == held.focus || (target != nullptr && later.focus == target)))
        later.focus = after;
  }
  // A click made after the key put the focus where the user wants it: it stays there.
  if (held.clicks != clicks_ && before != nullptr && before != after && before->isEnabled() &&
      before->isVisible() && ModalOver(*before) == nullptr)
    before->setFocus(Qt::OtherFocusReason);
  return result;
}
