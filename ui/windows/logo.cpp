// The logo as shapes: crisp at every scale factor, where the 79 x 19 picture would be blown up.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "logo.h"

#include <QPainter>
#include <QPainterPath>

#include "fonts.h"

void DrawLogo(QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The mark: 2 x 2 squares of 6 pixels with a 1-pixel gap, one per row A to D in the command
  // buttons' colours, its foot on the lettering's baseline (y = 14).
  const QColor mark[] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 128, 0),
                         QColor(128, 0, 128)};
  for (int i = 0; i < 4; ++i)
    painter.fillRect(QRectF(1 + (i % 2) * 7, 2 + (i / 2) * 7, 6, 6), mark[i]);

  // The lettering fills the box the picture's letters take: x 17 to 78, from the cap line (y = 3)
  // to the foot of the Q's tail (y = 17).
  QPainterPath text;
  text.addText(0, 0, MakeFont("Arial", 64, true), QStringLiteral("Quendril"));
  const QRectF from = text.boundingRect();
  const QRectF to(17, 3, 61, 14);
  QTransform fit;
  fit.translate(to.left(), to.top());
  fit.scale(to.width() / from.width(), to.height() / from.height());
  fit.translate(-from.left(), -from.top());
  painter.fillPath(fit.map(text), QColor(0, 0, 128));
  painter.restore();
}
