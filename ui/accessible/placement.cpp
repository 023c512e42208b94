// Controls placed in the screen's own pixels: their rectangles, the child or character found at a
// point, and whether assistive technology may act on them now.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// How many of the screen's pixels make one of Qt's for this widget. On X (and offscreen) the
// window's device pixel ratio is Qt's own scale alone. A Wayland compositor scales the window's
// buffer as well, which is part of that ratio but not of the compositor's coordinates; there
// Qt's own scale is its scale setting.
double ScreenPixelsPerPixel(const QWidget& widget) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
  }
  const QWindow* window = widget.window()->windowHandle();
  return window != nullptr ? window->devicePixelRatio() : widget.devicePixelRatioF();
}

// Qt keeps each screen's top left corner where it is and scales the screen from there.
QPoint ScreenOrigin(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  return screen != nullptr ? screen->geometry().topLeft() : QPoint();
}

}  // namespace

QRect ScreenRect(const QWidget& widget, const QRect& local) {
  const double f = ScreenPixelsPerPixel(widget);
  const QPointF origin = ScreenOrigin(widget);
  const QPointF topLeft = origin + (widget.mapToGlobal(QPointF(local.topLeft())) - origin) * f;
  return QRect(topLeft.toPoint(), QSize(qRound(local.width() * f), qRound(local.height() * f)));
}

QRect ScreenEdges(const QWidget& widget, const QRectF& local) {
  const double f = ScreenPixelsPerPixel(widget);
  const QPointF origin = ScreenOrigin(widget);
  const auto place = [&](QPointF p) { return origin + (widget.mapToGlobal(p) - origin) * f; };
  const QPointF topLeft = place(local.topLeft());
  const QPointF bottomRight = place(local.bottomRight());
  const QPoint first(qRound(topLeft.x()), qRound(topLeft.y()));
  return QRect(first, QPoint(qRound(bottomRight.x()), qRound(bottomRight.y())) - QPoint(1, 1));
}

QPoint WidgetPoint(const QWidget& widget, QPoint screen) {
  const double f = ScreenPixelsPerPixel(widget);
  const QPointF origin = ScreenOrigin(widget);
  return widget.mapFromGlobal(origin + (QPointF(screen) - origin) / f).toPoint();
}

int CharacterAtPoint(const QAccessibleTextInterface& text, int nearestPlace, QPoint point) {
  if (nearestPlace > 0) {
    const QRect before = text.characterRect(nearestPlace - 1);
    if (point.x() >= before.left() && point.x() <= before.right()) return nearestPlace - 1;
  }
  return nearestPlace;
}

bool TakesInputFromBus(const QWidget& widget) {
  if (!widget.isEnabled()) return false;  // disabled itself, or a frame or window around it
  // Blocked as Qt blocks the window system's input, by the modal window on top (the last shown):
  // an application-modal one that is neither this window nor one it holds (a menu or box over
  // it) blocks every other window, a window-modal one the windows it stands over.
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return true;
  const auto holds = [](const QWidget* outer, const QWidget* inner) {
    for (const QWidget* w = inner; w != nullptr; w = w->parentWidget())
      if (w == outer) return true;
    return false;
  };
  const QWidget* window = widget.window();
  if (holds(modal, window)) return true;
  if (modal->windowModality() == Qt::ApplicationModal) return false;
  return modal->parentWidget() == nullptr || !holds(window, modal->parentWidget());
}

void TPlacedAccessible::doAction(const QString& name) {
  if (TakesInput()) QAccessibleWidget::doAction(name);
}

QRect TPlacedAccessible::rect() const {
  if (!widget()->isVisible()) return {};
  return ScreenRect(*widget(), widget()->rect());
}

QAccessibleInterface* TPlacedAccessible::childAt(int x, int y) const {
  if (!widget()->isVisible() || !rect().contains(x, y)) return nullptr;
  for (int i = 0; i < childCount(); ++i) {
    QAccessibleInterface* c = child(i);
    if (c != nullptr && c->isValid() && !c->state().invisible && c->rect().contains(x, y))
      return c;
  }
  return nullptr;
}
