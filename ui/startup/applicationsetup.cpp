// The look and the keys every window of the program shares, set once on the application object.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "applicationsetup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

#include "accessibility.h"
#include "fonts.h"
#include "palette.h"
#include "programicon.h"
#include "programstyle.h"
#include "project.h"
#include "utf8text.h"

namespace {

// Shift+F10 opens the context menu of the control that has the focus, as the Menu key does:
// keyboard users know either key for it. The menu opens at the text cursor where there is one.
class TContextMenuKey : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
      return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->contextMenuPolicy() == Qt::NoContextMenu) return false;
    QPoint at = widget->rect().center();
    const QRect cursor = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (cursor.isValid() && widget->rect().contains(cursor.center())) at = cursor.center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at),
                           key->modifiers());
    QApplication::sendEvent(widget, &menu);
    return true;
  }
};

}  // namespace

void SetUpApplication() {
  // A Wayland desktop finds the menu entry, and with it the icon and the task bar's name, by this
  // name, the windows' app_id. An X11 desktop matches the windows' class with the entry's
  // StartupWMClass instead; Qt makes the class from the application name, which would otherwise
  // be the name the program was started by ("quendril" through the link in /usr/bin).
  QGuiApplication::setDesktopFileName(FromUtf8(kDesktopFileName));
  QCoreApplication::setApplicationName(FromUtf8(kProjectName));
  // Once, however often the application is set up (the tests set it up again).
  static TContextMenuKey* const contextMenuKey = [] {
    auto* filter = new TContextMenuKey;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
    return filter;
  }();
  Q_UNUSED(contextMenuKey);
  // One style everywhere, so the controls look the same whatever desktop theme the machine has.
  QApplication::setStyle(new TProgramStyle);
  QApplication::setPalette(FixedPalette());
  // Every size once the main window is on screen (TForm1 sees to it).
  QApplication::setWindowIcon(SmallProgramIcon());
  LoadFonts();
  InstallAccessibleFactory();
}
