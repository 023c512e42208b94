// The help window: its text and frame, and how showing and hiding it lock and free the main window.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>
#include <memory>

#include "fonts.h"
#include "helpunit.h"
#include "palette.h"
#include "project.h"
#include "utf8text.h"
#include "window_waits.h"

namespace {

// How the help window is sent away.
enum class THideBy { Escape, CloseButton };

// A main window with a field and a button: enough to see whether it takes input.
struct TStandInMain {
  QWidget window;
  QLineEdit* edit = new QLineEdit(&window);
  QPushButton* button = new QPushButton(QStringLiteral("go"), &window);

  TStandInMain() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    window.setGeometry(20, 20, 300, 200);
  }
};

}  // namespace

Q_DECLARE_METATYPE(THideBy)

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void memoHoldsTheTextLineByLine();
  void memoIsReadOnly();
  void memoRefusesEveryInput();
  void memoMenuInDutchWithWorkingKeys();
  void windowFrameAndPlaces();

  void hideGivesBackAnEnabledActiveMain_data();
  void hideGivesBackAnEnabledActiveMain();
  void mainTakesNoInputWhileShown();
  void clickOnLockedMainBringsHelpToFront();
  void hideWhenHiddenStillFreesMain();

 private:
  void ShowHelp();
  void HideHelp(THideBy by);

  std::unique_ptr<TStandInMain> main_;
  std::unique_ptr<Thelpform> help_;
};

void HelpWindowTest::init() {
  main_ = std::make_unique<TStandInMain>();
  help_ = std::make_unique<Thelpform>(&main_->window);
  main_->window.show();
  main_->window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&main_->window, kWindowWaitMs));
}

void HelpWindowTest::cleanup() {
  help_.reset();
  main_.reset();
}

void HelpWindowTest::ShowHelp() {
  // Showing alone must bring the window to the front with the keyboard.
  help_->show();
  QVERIFY(QTest::qWaitForWindowActive(help_.get(), kWindowWaitMs));
}

void HelpWindowTest::HideHelp(THideBy by) {
  switch (by) {
    case THideBy::Escape:
      QTest::keyClick(help_->Memo1, Qt::Key_Escape);
      break;
    case THideBy::CloseButton:
      help_->close();
      break;
  }
}

void HelpWindowTest::memoHoldsTheTextLineByLine() {
  const QStringList expected = {
      "Quendril",
      "",
      "(Priem) factoren zijn de bouwstenen van getallen.",
      "Dit programma ontbindt 4 getallen A,B,C,D",
      "en berekent de grootste gemeenschappelijke deler.",
      "",
      "Let op:",
      "bij grote getallen kan ontbinden lang duren.",
      "",
      "Gebruik de STOP knop om het proces te onderbreken.",
      "",
      "Druk op <ENTER> om het volgende getal in te voeren.",
      "",
      "",
      FromUtf8(kProjectName),
      "",
      FromUtf8(kProjectEmail),
      FromUtf8(kProjectWebAddress),
      "",
      "",
  };
  const QTextDocument* document = help_->Memo1->document();
  QCOMPARE(document->blockCount(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    QVERIFY2(document->findBlockByNumber(i).text() == expected[i],
             qPrintable(QStringLiteral("line %1: '%2'").arg(i + 1).arg(expected[i])));
  }
  // The lines stand the same distance apart on every Qt release, whatever leading the font
  // reports: each line's top, where the cursor stands and a click lands, one pitch below the last.
  help_->show();
  QVERIFY(QTest::qWaitForWindowExposed(help_.get(), kWindowWaitMs));
  QTextCursor cursor(help_->Memo1->document());
  const int firstTop = help_->Memo1->cursorRect(cursor).top();
  for (int i = 1; i < expected.size(); ++i) {
    cursor.setPosition(document->findBlockByNumber(i).position());
    QCOMPARE(help_->Memo1->cursorRect(cursor).top() - firstTop, i * TMemo::kLinePitch);
    const QPoint inLine(help_->Memo1->cursorRect(cursor).center());
    QCOMPARE(help_->Memo1->cursorForPosition(inLine).blockNumber(), i);
  }
  // The pitch is the font's own height, ascent to descent, with no leading added.
  QCOMPARE(TMemo::kLinePitch, QFontMetrics(help_->Memo1->font()).height());
  // The credits are real addresses, not left empty by a build that forgot to set them.
  QVERIFY(FromUtf8(kProjectEmail).contains('@'));
  QVERIFY(FromUtf8(kProjectWebAddress).startsWith("https://"));
}

void HelpWindowTest::memoIsReadOnly() {
  ShowHelp();
  const QString before = help_->Memo1->toPlainText();
  help_->Memo1->setFocus();
  QTest::keyClicks(help_->Memo1, "abc");
  QTest::keyClick(help_->Memo1, Qt::Key_Backspace);
  QTest::keyClick(help_->Memo1, Qt::Key_Return);
  QCOMPARE(help_->Memo1->toPlainText(), before);
  QVERIFY(help_->isVisible());
}

void HelpWindowTest::memoMenuInDutchWithWorkingKeys() {
  // Like every other text of the program, the help text's menu is Dutch whatever the user's
  // language; the keys it shows beside its items do what the items do.
  ShowHelp();
  TMemo* memo = help_->Memo1;
  memo->setFocus();
  std::unique_ptr<QMenu> menu(memo->CreateContextMenu(QPoint(5, 5)));
  QStringList items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) items << action->text().remove(QLatin1Char('&'));
  QCOMPARE(items, QStringList({QString::fromUtf8("Kopi\u00ebren\tCtrl+C"),
                               QStringLiteral("Alles selecteren\tCtrl+A")}));
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), memo->toPlainText());
}

void HelpWindowTest::memoRefusesEveryInput() {
  ShowHelp();
  const QString before = help_->Memo1->toPlainText();
  help_->Memo1->setFocus();
  // fault 2: input methods (dead keys, Compose) are told nothing can be typed, and a commit
  // sent all the same changes nothing.
  QVERIFY(!help_->Memo1->inputMethodQuery(Qt::ImEnabled).toBool());
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("\u00E2\u00A9"));
  QApplication::sendEvent(help_->Memo1, &commit);
  QCOMPARE(help_->Memo1->toPlainText(), before);
  // Nor does a drop or a paste.
  QMimeData data;
  data.setText(QStringLiteral("dropped"));
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(help_->Memo1->viewport(), &drop);
  help_->Memo1->paste();
  QCOMPARE(help_->Memo1->toPlainText(), before);
  // fault 2: the accessibility bus finds no editable text, and setting its value changes nothing.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(help_->Memo1);
  QVERIFY(iface != nullptr);
  QVERIFY(iface->editableTextInterface() == nullptr);
  QVERIFY(iface->textInterface() != nullptr);
  QVERIFY(iface->state().readOnly);
  iface->setText(QAccessible::Value, QStringLiteral("REPLACED"));
  QCOMPARE(help_->Memo1->toPlainText(), before);
  // Shown again, the window shows its text, whatever became of it meanwhile.
  HideHelp(THideBy::Escape);
  help_->Memo1->setPlainText(QStringLiteral("changed"));
  ShowHelp();
  QCOMPARE(help_->Memo1->toPlainText(), before);
}

void HelpWindowTest::windowFrameAndPlaces() {
  QCOMPARE(help_->windowTitle(), QStringLiteral("Quendril : Help / Info"));
  // No frame on the offscreen display: the client area starts where the frame would, and is the
  // 505 x 548 outer size less 8 pixels of border at the sides and bottom and 31 at the top.
  QCOMPARE(help_->geometry(), QRect(638, 130, 489, 509));
  QCOMPARE(help_->Memo1->geometry(), QRect(13, 13, 384, 397));
  const Qt::WindowFlags flags = help_->windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(flags & Qt::WindowSystemMenuHint);
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  // The icon comes from the compiled-in resources; a null icon means they were not linked.
  QCOMPARE(help_->windowIcon().availableSizes().value(0), QSize(32, 32));
  QCOMPARE(help_->palette().color(QPalette::Window), clBtnFace);
  QCOMPARE(help_->Memo1->palette().color(QPalette::Text), clNavy);
  QCOMPARE(QFontInfo(help_->Memo1->font()).family(), QStringLiteral("Liberation Sans"));
  QCOMPARE(QFontInfo(help_->Memo1->font()).pixelSize(), 15);
  QVERIFY(!help_->isVisible());
  QVERIFY(main_->window.isEnabled());
}

void HelpWindowTest::hideGivesBackAnEnabledActiveMain_data() {
  QTest::addColumn<THideBy>("first");
  QTest::addColumn<THideBy>("second");
  QTest::newRow("escape, then escape") << THideBy::Escape << THideBy::Escape;
  QTest::newRow("escape, then close button") << THideBy::Escape << THideBy::CloseButton;
  QTest::newRow("close button, then escape") << THideBy::CloseButton << THideBy::Escape;
  QTest::newRow("close button, then close button") << THideBy::CloseButton << THideBy::CloseButton;
}

void HelpWindowTest::hideGivesBackAnEnabledActiveMain() {
  QFETCH(THideBy, first);
  QFETCH(THideBy, second);
  const QString text = help_->Memo1->toPlainText();
  // Two rounds: showing again must lock the main window again and show the same text.
  for (THideBy by : {first, second}) {
    ShowHelp();
    QVERIFY(help_->isVisible());
    QVERIFY(!main_->window.isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), help_.get());

    HideHelp(by);
    QVERIFY(!help_->isVisible());
    QVERIFY(main_->window.isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), &main_->window);
    QCOMPARE(help_->Memo1->toPlainText(), text);
  }
}

void HelpWindowTest::mainTakesNoInputWhileShown() {
  QSignalSpy clicks(main_->button, &QPushButton::clicked);
  ShowHelp();
  QTest::keyClicks(main_->edit, "12");
  QTest::mouseClick(main_->button, Qt::LeftButton);
  QCOMPARE(main_->edit->text(), QString());
  QCOMPARE(clicks.count(), 0);

  HideHelp(THideBy::Escape);
  QTest::keyClicks(main_->edit, "12");
  QTest::mouseClick(main_->button, Qt::LeftButton);
  QCOMPARE(main_->edit->text(), QStringLiteral("12"));
  QCOMPARE(clicks.count(), 1);
}

void HelpWindowTest::clickOnLockedMainBringsHelpToFront() {
  ShowHelp();
  main_->window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&main_->window, kWindowWaitMs));
  QTest::mouseClick(main_->window.windowHandle(), Qt::LeftButton, {}, QPoint(150, 100));
  QTRY_VERIFY(help_->isActiveWindow());
  QVERIFY(!main_->window.isEnabled());
}

void HelpWindowTest::hideWhenHiddenStillFreesMain() {
  // Whatever locked the main window, sending a hidden help window away leaves it usable.
  main_->window.setEnabled(false);
  help_->FormHide();
  QVERIFY(!help_->isVisible());
  QVERIFY(main_->window.isEnabled());
  help_->close();
  QVERIFY(main_->window.isEnabled());
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LoadFonts();
  HelpWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "help_window_test.moc"
