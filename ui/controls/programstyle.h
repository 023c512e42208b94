// The one look of every control: Qt's Fusion style, whatever the desktop's theme.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// Fusion, with menus whose unavailable items can still be stepped onto with the arrow keys (and
// are announced to a screen reader as unavailable) rather than skipped; a menu in which nothing
// is available, an empty field's menu with nothing on the clipboard, still lets the keyboard
// read what it holds. Choosing such an item does nothing. The item the keys stand on is framed
// in the highlight colour, its text staying grey.
class TProgramStyle : public QProxyStyle {
  Q_OBJECT

 public:
  TProgramStyle();

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};
