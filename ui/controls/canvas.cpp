// The paint box canvas: every operation draws on the surface image and reports where.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Texts here are plain bytes in the single-byte character set the window uses.
QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TCanvas::TCanvas(QImage& surface, TDrawnFn drawn) : surface_(surface), drawn_(std::move(drawn)) {}

void TCanvas::FillRect(const QRect& rect) {
  {
    QPainter painter(&surface_);
    painter.fillRect(rect, BrushColor);
  }
  drawn_(rect);
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  const QString s = Latin1(text);
  const QFontMetrics metrics(Font);
  const QRect cell(x, y, metrics.horizontalAdvance(s), metrics.height());
  {
    QPainter painter(&surface_);
    painter.fillRect(cell, BrushColor);
    painter.setFont(Font);
    painter.setPen(FontColor);
    painter.drawText(QPoint(x, y + metrics.ascent()), s);
  }
  drawn_(cell);
}

int TCanvas::TextWidth(std::string_view text) const {
  return QFontMetrics(Font).horizontalAdvance(Latin1(text));
}
