// The one look of every control.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programstyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

TProgramStyle::TProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
  if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TProgramStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  // Fusion highlights only an available item; an unavailable one the keys stand on gets a frame.
  if (element != CE_MenuItem || option == nullptr || painter == nullptr) return;
  if (!(option->state & State_Selected) || (option->state & State_Enabled)) return;
  painter->save();
  painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight), 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(QRectF(option->rect).adjusted(1.5, 0.5, -1.5, -0.5));
  painter->restore();
}
