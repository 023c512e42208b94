// The application title and the error box, as the commands of the main window use them.
#include "application.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include "accessibility.h"
#include "fonts.h"

void SetUpApplication() {
  // One style everywhere, whatever desktop theme the machine has, so the window looks as laid out.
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

void ShowErrorBox(const QString& message) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
