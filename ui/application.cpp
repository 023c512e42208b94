// The application title and the error box, as the commands of the main window use them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>

#include "accessibility.h"
#include "fonts.h"
#include "qtext.h"
#include "settings.h"

void SetUpApplication() {
  // A Wayland desktop finds the menu entry, and with it the icon and the task bar's name, by this
  // name, the windows' app_id. An X11 desktop matches the windows' class with the entry's
  // StartupWMClass instead; Qt makes the class from the application name, which would otherwise
  // be the name the program was started by ("quendril" through the link in /usr/bin).
  QGuiApplication::setDesktopFileName(FromUtf8(kDesktopFileName));
  QCoreApplication::setApplicationName(FromUtf8(kProjectName));
  // One style everywhere, so the controls look the same whatever desktop theme the machine has.
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setWindowIcon(ProgramIcon());
  LoadFonts();
  InstallAccessibleFactory();
}

QIcon ProgramIcon() {
  QIcon icon(QStringLiteral(":/icon.png"));
  for (int size : {16, 22, 24, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/hicolor/%1x%1/apps/quendril.png").arg(size), QSize(size, size));
  return icon;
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

namespace {

// The error box copies its caption and message to the clipboard on the copy key, framed by
// dashed lines, as desktop message boxes do; a user can paste the exact message elsewhere.
class TErrorBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy) && QGuiApplication::clipboard() != nullptr) {
      const QString rule = QStringLiteral("---------------------------\n");
      QGuiApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule +
                                            text() + QLatin1Char('\n') + rule +
                                            QStringLiteral("OK\n") + rule);
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

}  // namespace

void ShowErrorBox(const QString& message) {
  TErrorBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message),
                QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
