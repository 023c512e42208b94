// The box is painted by the framed area's parent, under the area, before the area paints itself.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pixelborder.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>

TPixelBorder::TPixelBorder(QAbstractScrollArea& area, const QColor& color)
    : QObject(&area), area_(area), color_(color) {
  // A plain frame one logical pixel wide keeps the text area inside that margin; the area's own
  // painting, which draws nothing but that frame, is left out.
  area.setFrameStyle(QFrame::Box | QFrame::Plain);
  area.setLineWidth(1);
  area.installEventFilter(this);
  area.parentWidget()->installEventFilter(this);
}

bool TPixelBorder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Paint) return false;
  if (watched == &area_) return true;
  if (watched != area_.parentWidget() || !area_.isVisible()) return false;
  QWidget* parent = area_.parentWidget();
  const qreal ratio = parent->devicePixelRatioF();
  // The text area's pixels, as the screen's paint engine rounds a widget's edges, and the box
  // around them.
  QWidget* text = area_.viewport();
  const QRect logical(text->mapTo(parent, QPoint(0, 0)), text->size());
  const QRect inner(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                    QPoint(qRound((logical.x() + logical.width()) * ratio) - 1,
                           qRound((logical.y() + logical.height()) * ratio) - 1));
  const int width = std::max(1, qRound(ratio));
  const QRect outer = inner.adjusted(-width, -width, width, width);
  QPainter painter(parent);
  const auto toLogical = [ratio](const QRect& pixels) {
    return QRectF(pixels.left() / ratio, pixels.top() / ratio, pixels.width() / ratio,
                  pixels.height() / ratio);
  };
  for (const QRect& side : {QRect(outer.left(), outer.top(), outer.width(), width),
                            QRect(outer.left(), inner.bottom() + 1, outer.width(), width),
                            QRect(outer.left(), inner.top(), width, inner.height()),
                            QRect(inner.right() + 1, inner.top(), width, inner.height())})
    painter.fillRect(toLogical(side), color_);
  return false;
}
