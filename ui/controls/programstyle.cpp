// The one look of every control.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programstyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Windows of as many colour sets as this share their drawings; the program has a handful (the
// application's, the entry fields', the result's, the help text's). A palette past them is drawn
// with as it is.
constexpr qsizetype kMaxPalettes = 16;

}  // namespace

// Puts the shared palette of the same colours in option for one drawing, and the option's own back
// after it. Qt's controls fill a style option of their own for each drawing and hand it over as
// const; only its palette changes here, for the drawing's length, to one of the same colours.
class TProgramStyle::TSharedPalette {
 public:
  TSharedPalette(const TProgramStyle& style, const QStyleOption* option)
      : option_(const_cast<QStyleOption*>(option)) {
    if (option_ == nullptr) return;
    const QPalette& shared = style.SharedPalette(option_->palette);
    if (shared.cacheKey() == option_->palette.cacheKey()) {
      option_ = nullptr;
      return;
    }
    own_ = option_->palette;
    option_->palette = shared;
  }
  ~TSharedPalette() {
    if (option_ != nullptr) option_->palette = own_;
  }
  TSharedPalette(const TSharedPalette&) = delete;
  TSharedPalette& operator=(const TSharedPalette&) = delete;

 private:
  QStyleOption* option_;
  QPalette own_;
};

TProgramStyle::TProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

const QPalette& TProgramStyle::SharedPalette(const QPalette& palette) const {
  for (const QPalette& shared : palettes_)
    if (shared.cacheKey() == palette.cacheKey()) return shared;
  for (const QPalette& shared : palettes_)
    if (shared == palette) return shared;
  if (palettes_.size() >= kMaxPalettes) return palette;
  palettes_.append(palette);
  return palettes_.constLast();
}

QIcon TProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                  const QWidget* widget) const {
  if (option != nullptr) return QProxyStyle::standardIcon(standardIcon, option, widget);
  const auto found = icons_.constFind(standardIcon);
  if (found != icons_.constEnd()) return *found;
  return icons_.insert(standardIcon, QProxyStyle::standardIcon(standardIcon, option, widget)).value();
}

void TProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  const TSharedPalette shared(*this, option);
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
  const TSharedPalette shared(*this, option);
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int TProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
  if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TProgramStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  {
    const TSharedPalette shared(*this, option);
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  // Fusion highlights only an available item; an unavailable one the keys stand on gets a frame.
  if (element != CE_MenuItem || option == nullptr || painter == nullptr) return;
  if (!(option->state & State_Selected) || (option->state & State_Enabled)) return;
  painter->save();
  painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight), 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(QRectF(option->rect).adjusted(1.5, 0.5, -1.5, -0.5));
  painter->restore();
}
