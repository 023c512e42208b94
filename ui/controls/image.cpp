// The logo widget: transparency taken from the picture's lower-left pixel, and the click.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "image.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

// Setting a picture masks a copy and sizes the widget to it; painting shows that copy or hands
// over to DrawScaled, and a left press is remembered until its release decides whether Clicked
// goes out.
TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  if (!picture_.isNull()) {
    const QImage image = picture_.toImage();
    const QColor ground = image.pixelColor(0, image.height() - 1);
    picture_.setMask(picture_.createMaskFromColor(ground, Qt::MaskInColor));
  }
  // A null picture skips the mask and leaves a size of zero; 200 by 100 pixels at ratio 2 give 100
  // by 50.
  resize(picture_.deviceIndependentSize().toSize());
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (DrawScaled && devicePixelRatioF() != 1.0) {
    DrawScaled(painter);
    return;
  }
  painter.drawPixmap(0, 0, picture_);
}

void TImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
  QWidget::mousePressEvent(event);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  // Worked out before pressed_ is cleared below.
  const bool click =
      event->button() == Qt::LeftButton && pressed_ && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = false;
  QWidget::mouseReleaseEvent(event);
  if (click) emit Clicked();
}
