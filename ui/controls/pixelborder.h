// A plain box around a control, drawn in whole device pixels so that it is even on every side.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>

class QAbstractScrollArea;

// The box a frame draws around a scroll area's text is one logical pixel wide: on a screen scaled
// by 1.25 or 1.5 its edges fall between device pixels, and the text area drawn over it leaves one
// side two pixels wide and the others one. This box takes the frame's place: the frame keeps its
// margin of one logical pixel but is not drawn, and the area's parent draws the box under the
// area, round(scale) device pixels wide on every side (one at 1 and 1.25, two at 1.5 and 2),
// fitted to the pixels the text area really covers.
class TPixelBorder : public QObject {
 public:
  // Frames area, a child of a widget that paints nothing of its own over it.
  TPixelBorder(QAbstractScrollArea& area, const QColor& color);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractScrollArea& area_;
  QColor color_;
};
