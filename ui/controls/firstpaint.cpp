// An action for the moment a window is first on screen.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "firstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// Queues its action on the watched window's first paint event, which Qt handles with the paint
// of the children and the flush to the screen in one go, so the action runs after all of that.
// Of several watches on one window the one installed last sees the event first and queues first.
class TFirstPaintWatch : public QObject {
 public:
  TFirstPaintWatch(QWidget& window, std::function<void()> action)
      : QObject(&window), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        action_();
        deleteLater();
      });
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> action) {
  window.installEventFilter(new TFirstPaintWatch(window, std::move(action)));
}
