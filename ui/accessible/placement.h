// Where a control is on the screen for a screen reader, a magnifier or mouse review, in the
// screen's own pixels, and whether assistive technology may act on it now. Every interface of the
// program's is placed through this one.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QPoint>
#include <QRect>

class QWidget;

// A rectangle in a widget's own coordinates as the screen's own pixels, where assistive
// technology looks and points. Qt scales the whole program by a factor of its own (its scale
// setting, a desktop's scale on X), and the screen's pixels are that many times as many; a window
// may stand at half a pixel of Qt's, which only the screen's pixels hold exactly.
QRect ScreenRect(const QWidget& widget, const QRect& local);
// A rectangle of fractional coordinates in a widget's own coordinates as the screen's own pixels,
// each edge rounded on its own: rectangles that touch in the widget still touch on the screen.
QRect ScreenEdges(const QWidget& widget, const QRectF& local);
// A point in the screen's own pixels in a widget's own coordinates.
QPoint WidgetPoint(const QWidget& widget, QPoint screen);

// The character of a text at a point (screen pixels): the one before the place between characters
// nearest the point where that character covers the point, else the one after it.
int CharacterAtPoint(const QAccessibleTextInterface& text, int nearestPlace, QPoint point);

// Whether assistive technology may act on widget now: press it, change its text, value, cursor or
// selection, or give it the focus. A control takes from the accessibility bus only what it would
// take from the keyboard and the mouse: nothing while it or a frame or window around it is
// disabled, nor while a modal window (the error box) stands over its window. Every interface that
// lets the bus act asks this first.
bool TakesInputFromBus(const QWidget& widget);

// A control as assistive technology sees it, placed in the screen's own pixels: its rectangle,
// and the child found at a point, which every control's interface answers in the same pixels.
class TPlacedAccessible : public QAccessibleWidget {
 public:
  TPlacedAccessible(QWidget* widget, QAccessible::Role role, const QString& name = QString())
      : QAccessibleWidget(widget, role, name) {}

  QRect rect() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  // The widget's own actions (the focus action), refused while it takes no input.
  void doAction(const QString& name) override;

 protected:
  bool TakesInput() const { return TakesInputFromBus(*widget()); }
};
