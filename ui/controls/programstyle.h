// The one look of every control: Qt's Fusion style, whatever the desktop's theme.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPalette>
#include <QProxyStyle>

// Fusion, with menus whose unavailable items can still be stepped onto with the arrow keys (and
// are announced to a screen reader as unavailable) rather than skipped; a menu in which nothing
// is available, an empty field's menu with nothing on the clipboard, still lets the keyboard
// read what it holds. Choosing such an item does nothing. The item the keys stand on is framed
// in the highlight colour, its text staying grey.
//
// Fusion keeps the drawings of buttons, frames and the like in Qt's pixmap cache, under the cache
// key of the palette drawn with. Every new window gets a palette of its own key, though its colours
// are the application's: each error box would leave drawings no later box finds, up to the cache's
// 10 MB. Here every control is drawn with one palette per set of colours, so windows of the same
// colours share what is cached. The standard icons (the error box's stop sign, its OK button's
// icon) are cached under the icon's own key the same way, so the style hands out one icon of each
// kind rather than a new one for every box.
class TProgramStyle : public QProxyStyle {
  Q_OBJECT

 public:
  TProgramStyle();

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;

 private:
  class TSharedPalette;
  // The palette drawn with for palette's colours: the first palette seen with them.
  const QPalette& SharedPalette(const QPalette& palette) const;

  mutable QList<QPalette> palettes_;
  mutable QHash<int, QIcon> icons_;  // by StandardPixmap, those asked for without an option  // one per set of colours, at most kMaxPalettes
};
