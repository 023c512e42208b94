// The error box the factor command shows for a rejected text, captioned with the program's title.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "errorbox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "invisiblecharacters.h"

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
  const QList<uint> codePoints = text.toUcs4();
  const QList<bool> nothing = DrawsNothing(codePoints);
  for (qsizetype i = 0; i < codePoints.size(); ++i) {
    const char32_t c = codePoints.at(i);
    const QChar::Category category = QChar::category(c);
    const QChar::Direction direction = QChar::direction(c);
    if (nothing.at(i) || category == QChar::Other_Control ||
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
