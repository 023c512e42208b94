// The factor strip widget: a surface image, the canvas on it, and the two ways it reaches the screen.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "paintbox.h"

#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent), canvas_(surface_, [this](const QRect& rect) { Present(rect); }) {
  // Every repaint covers the whole box, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  TakeStyle();
}

void TPaintBox::TakeStyle() {
  canvas_.Font = font();
  canvas_.FontColor = palette().color(QPalette::WindowText);
  canvas_.BrushColor = palette().color(QPalette::Window);
}

void TPaintBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) TakeStyle();
  QWidget::changeEvent(event);
}

void TPaintBox::Blank() {
  FitSurface();
  canvas_.FillRect(QRect(0, 0, Width(), Height()));
  emit Drawn();
}

void TPaintBox::FitSurface() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (surface_.size() == pixels && surface_.devicePixelRatio() == ratio) return;
  surface_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  surface_.setDevicePixelRatio(ratio);
  surface_.fill(palette().color(QPalette::Window));
}

void TPaintBox::Present(const QRect& rect) {
  if (painting_ || !isVisible()) return;
  presenting_ = true;
  repaint(rect);
  presenting_ = false;
}

void TPaintBox::paintEvent(QPaintEvent* event) {
  FitSurface();
  if (!presenting_) {
    TakeStyle();
    painting_ = true;
    emit Painting();
    painting_ = false;
  }
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.drawImage(QPoint(0, 0), surface_);
  emit Drawn();
}
