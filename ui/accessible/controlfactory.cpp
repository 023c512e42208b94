// The interfaces picked by the control's kind, from the families beside this file.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlfactory.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "entryfield.h"
#include "groupbox.h"
#include "image.h"
#include "memo.h"
#include "menus.h"
#include "placement.h"
#include "simplecontrols.h"
#include "textfields.h"

namespace {

// The plain containers standard controls are made of: a text's viewport and the holders of its
// scroll bars.
bool IsPlainContainer(const QWidget& widget) {
  // Compares the exact class name, where a cast would also accept every subclass of QWidget or
  // QFrame. The scroll bar container is private to Qt and has no public header to cast to, so its
  // name is the only handle on it.
  const char* name = widget.metaObject()->className();
  return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0 ||
         qstrcmp(name, "QAbstractScrollAreaScrollBarContainer") == 0;
}

}  // namespace

QAccessibleInterface* ControlAccessible(QWidget* widget) {
  const char* name = widget->metaObject()->className();
  // The name tests match these exact classes only, while the casts further down take subclasses
  // too.
  if (qstrcmp(name, "TMemo") == 0) return NewMemoAccessible(static_cast<TMemo*>(widget));
  if (qstrcmp(name, "TGroupBox") == 0)
    return NewGroupBoxAccessible(static_cast<TGroupBox*>(widget));
  if (qstrcmp(name, "TImage") == 0) return NewLinkAccessible(static_cast<TImage*>(widget));
  if (auto* edit = qobject_cast<TEdit*>(widget)) return NewEditAccessible(edit);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // Any other button, such as a check box or a radio button, ends here with null and does not go
    // on to the tests below.
    if (qobject_cast<QPushButton*>(button) == nullptr && qobject_cast<QToolButton*>(button) == nullptr)
      return nullptr;
    return NewButtonAccessible(button);
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) return NewLabelAccessible(label);
  if (auto* bar = qobject_cast<QScrollBar*>(widget)) return NewScrollBarAccessible(bar);
  if (auto* menu = qobject_cast<QMenu*>(widget)) return NewMenuAccessible(menu);
  if (auto* box = qobject_cast<QMessageBox*>(widget)) return NewMessageBoxAccessible(box);
  if (qobject_cast<QDialogButtonBox*>(widget) != nullptr)
    return new TPlacedAccessible(widget, QAccessible::Grouping);
  // The role is chosen once, when the interface is made: a plain widget that is a window by then
  // is a window, one held in another widget is a client area.
  if (IsPlainContainer(*widget))
    return new TPlacedAccessible(widget, widget->isWindow() ? QAccessible::Window
                                                            : QAccessible::Client);
  return nullptr;
}
