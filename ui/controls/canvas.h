// Drawing on a paint box: fills, opaque text anchored at its top-left corner, and text widths.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <functional>
#include <string_view>

// Draws on the image that holds what a paint box shows. After each operation it reports the
// rectangle it touched, so that drawing outside a paint can be put on the screen at once.
class TCanvas {
 public:
  using TDrawnFn = std::function<void(const QRect& rect)>;

  TCanvas(QImage& surface, TDrawnFn drawn);

  // Text font and colour, and the brush colour that fills and text cells take.
  QFont Font;
  QColor FontColor;
  QColor BrushColor;

  // Fills rect (logical pixels) with the brush colour.
  void FillRect(const QRect& rect);

  // Draws text with its cell's top-left corner at (x, y), filling the whole cell (the text's
  // width by the font's height) with the brush colour first. What lies outside the surface is cut.
  void TextOut(int x, int y, std::string_view text);

  // The width in pixels that TextOut advances for text in the current font.
  int TextWidth(std::string_view text) const;

 private:
  QImage& surface_;
  TDrawnFn drawn_;
};
