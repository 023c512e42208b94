// Paints the captioned frame: the etched edge first, then the caption over its top line.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "groupbox.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The two lines of an etched edge: a shadow line and a light line one pixel further in.
const QColor kEdgeShadow{160, 160, 160};
const QColor kEdgeLight{255, 255, 255};

// Where the caption starts, and the background margin kept either side of it.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionMargin = 2;

}  // namespace

TGroupBox::TGroupBox(QWidget* parent) : QWidget(parent) {}

void TGroupBox::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  update();
  // The frame's accessible name is its caption.
  QAccessibleEvent event(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

void TGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  const int top = metrics.height() / 2;
  const int w = width();
  const int h = height();
  painter.setPen(kEdgeShadow);
  painter.drawRect(0, top, w - 2, h - top - 2);
  painter.setPen(kEdgeLight);
  painter.drawRect(1, top + 1, w - 2, h - top - 2);

  if (title_.isEmpty()) return;
  const int textWidth = metrics.horizontalAdvance(title_);
  painter.fillRect(kCaptionLeft - kCaptionMargin, 0, textWidth + 2 * kCaptionMargin,
                   metrics.height(), palette().color(QPalette::Window));
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QPoint(kCaptionLeft, metrics.ascent()), title_);
}
