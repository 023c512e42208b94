// The application title and the error box, as the commands of the main window use them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>

#include "accessibility.h"
#include "fonts.h"
#include "palette.h"
#include "qtext.h"
#include "settings.h"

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
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setPalette(FixedPalette());
  QApplication::setWindowIcon(ProgramIcon());
  LoadFonts();
  InstallAccessibleFactory();
}

QPalette FixedPalette() {
  const QColor ground(239, 239, 239);
  const QColor dark = ground.darker(150);
  const QColor shadow = dark.darker(135);
  const QColor disabledText(190, 190, 190);
  QColor placeholder(Qt::black);
  placeholder.setAlpha(128);
  QPalette p(Qt::black, ground, ground.lighter(150), dark, ground.darker(130), Qt::black,
             Qt::white, Qt::white, ground);
  p.setColor(QPalette::Midlight, ground.darker(130).lighter(110));
  p.setColor(QPalette::Shadow, shadow);
  p.setColor(QPalette::ButtonText, Qt::black);
  p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
  p.setColor(QPalette::Highlight, QColor(48, 140, 198));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, clInfoBk);
  p.setColor(QPalette::ToolTipText, Qt::black);
  p.setColor(QPalette::Link, clBlue);
  p.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
  p.setColor(QPalette::PlaceholderText, placeholder);
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabledText);
  p.setColor(QPalette::Disabled, QPalette::Base, ground);
  p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
  p.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
  // Set once more one by one, so that every role of every group counts as the program's own.
  for (int g = 0; g < QPalette::NColorGroups; ++g)
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto group = static_cast<QPalette::ColorGroup>(g);
      const auto role = static_cast<QPalette::ColorRole>(r);
      if (role != QPalette::NoRole) p.setBrush(group, role, p.brush(group, role));
    }
  return p;
}

QPixmap ProgramPicture(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

QIcon ProgramIcon() {
  // Kept to the end of the process and never destroyed: a picture must not outlive the
  // graphics system's own statics, which go first at exit.
  static const QIcon* const icon = [] {
    auto* made = new QIcon;
    made->addPixmap(ProgramPicture(QStringLiteral(":/icon.png")));
    for (int size : {QUENDRIL_WINDOW_ICON_SIZES})
      made->addPixmap(ProgramPicture(QStringLiteral(":/hicolor/%1x%1/apps/quendril.png").arg(size)));
    return made;
  }();
  return *icon;
}

QString TitleFromProgramPath(const QString& path) {
  QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString ApplicationTitle() {
  return TitleFromProgramPath(QCoreApplication::applicationFilePath());
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

QString ErrorBoxShownText(const QString& text) {
  QString shown;
  bool rightToLeft = false;
  for (char32_t c : text.toUcs4()) {
    const QChar::Category category = QChar::category(c);
    const QChar::Direction direction = QChar::direction(c);
    if (category == QChar::Other_Control || category == QChar::Other_Format ||
        category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
      shown += QStringLiteral("<U+%1>").arg(
          QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
      continue;
    }
    rightToLeft = rightToLeft || direction == QChar::DirR || direction == QChar::DirAL;
    shown += QString::fromUcs4(&c, 1);
  }
  if (rightToLeft) shown = QChar(0x202D) + shown + QChar(0x202C);
  return shown;
}

namespace {

// The error box copies its caption and message to the clipboard on the copy key, framed by
// dashed lines, as desktop message boxes do; a user can paste the exact message elsewhere.
class TErrorBox : public QMessageBox {
 public:
  explicit TErrorBox(const QString& message)
      : QMessageBox(QMessageBox::Critical, ApplicationTitle(), ErrorBoxShownText(message),
                    QMessageBox::Ok),
        message_(message) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy) && QGuiApplication::clipboard() != nullptr) {
      const QString rule = QStringLiteral("---------------------------\n");
      QGuiApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule +
                                            message_ + QLatin1Char('\n') + rule +
                                            QStringLiteral("OK\n") + rule);
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  QString message_;  // as it is, where the box shows it spelled out
};

}  // namespace

void ShowErrorBox(const QString& message) {
  TErrorBox box(ErrorBoxText(message));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
