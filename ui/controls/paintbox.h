// A factor strip: a drawing area whose paint handler draws on its canvas, shown as drawn.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include "canvas.h"
#include "host.h"

// Keeps what it shows in an image the canvas draws on. On every repaint the box puts its font,
// text colour and background colour on the canvas and announces Painting, whose listeners draw
// afresh. Drawing on the canvas at any other time goes on the screen at once and lasts until the
// next repaint.
class TPaintBox : public QWidget, public TFactorStrip {
  Q_OBJECT

 public:
  explicit TPaintBox(QWidget* parent);

  TCanvas& Canvas() { return canvas_; }
  int Width() const { return width(); }
  int Height() const { return height(); }

  // Fills the whole box with the canvas's brush, on the screen at once.
  void Blank() override;

 signals:
  // On every repaint, to draw the whole box on Canvas().
  void Painting();
  // After every repaint and every blanking, once what the box shows may have changed.
  void Drawn();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Puts the box's font, text colour and background colour on the canvas.
  void TakeStyle();
  // Makes the surface match the box's size and the screen's pixel ratio.
  void FitSurface();
  // Puts the part of the surface inside rect on the screen, unless a repaint is under way.
  void Present(const QRect& rect);

  QImage surface_;
  TCanvas canvas_;
  bool painting_ = false;
  bool presenting_ = false;
};
