// Keys held back on their way in and sent again later reach the field they were typed in.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "application.h"
#include "window_fixture.h"
#include "window_waits.h"

namespace {

// Holds every key from the window system and sends it again when told, to the object it was
// going to: what the accessibility bridge does while an assistive client listens.
class THoldKeys : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!event->spontaneous() ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    held_.emplace_back(receiver, std::make_unique<QKeyEvent>(
                                     key->type(), key->key(), key->modifiers(),
                                     key->nativeScanCode(), key->nativeVirtualKey(),
                                     key->nativeModifiers(), key->text(), key->isAutoRepeat()));
    return true;
  }

  std::size_t Held() const { return held_.size(); }

  void SendAgain() {
    for (auto& [receiver, key] : held_)
      if (receiver) QCoreApplication::postEvent(receiver, key.release());
    held_.clear();
  }

 private:
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QKeyEvent>>> held_;
};

// Counts the message boxes shown, and the most up at once.
class TCountBoxes : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (qobject_cast<QMessageBox*>(watched) == nullptr) return false;
    if (event->type() == QEvent::Show) {
      ++shown;
      most = std::max(most, ++up);
    } else if (event->type() == QEvent::Hide) {
      --up;
    }
    return false;
  }
  int shown = 0;
  int up = 0;
  int most = 0;
};

}  // namespace

class KeyOrderTest : public QObject {
  Q_OBJECT

 private slots:
  void heldKeyGoesToTheFieldTypedIn();
  void keysStraightThroughAreNotHeld();
  void heldKeysInTheProgramsWindow_data();
  void heldKeysInTheProgramsWindow();
  void heldEnterBringsUpTheErrorBoxAndEnterClosesIt();
};

void KeyOrderTest::heldKeyGoesToTheFieldTypedIn() {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* a = new QLineEdit(&window);
  auto* b = new QLineEdit(&window);
  layout->addWidget(a);
  layout->addWidget(b);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window, kWindowWaitMs));
  a->setFocus();
  THoldKeys holder;
  qApp->installEventFilter(&holder);
  // fault 12: 5 typed in a, then a click moves the focus to b before 5 comes back, then 6.
  QTest::keyClick(window.windowHandle(), Qt::Key_5, Qt::NoModifier);
  QCOMPARE(holder.Held(), std::size_t{2});
  b->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(window.windowHandle(), Qt::Key_6, Qt::NoModifier);
  holder.SendAgain();
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&holder);
  QCOMPARE(a->text(), QStringLiteral("5"));
  QCOMPARE(b->text(), QStringLiteral("6"));
  QCOMPARE(static_cast<TApplication*>(qApp)->HeldKeys(), std::size_t{0});
}

void KeyOrderTest::keysStraightThroughAreNotHeld() {
  QWidget window;
  auto* a = new QLineEdit(&window);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window, kWindowWaitMs));
  a->setFocus();
  QTest::keyClick(window.windowHandle(), Qt::Key_7, Qt::NoModifier);
  QCOMPARE(a->text(), QStringLiteral("7"));
  QCOMPARE(static_cast<TApplication*>(qApp)->HeldKeys(), std::size_t{0});
}

// Input as a user makes it on the main window while every key is held: space-separated steps,
// each a key name ("1", "Return", "Tab") typed into the window or "click X", a click on row X's
// field, which comes in at once.
void MakeInput(const QString& steps) {
  const QStringList list = steps.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString& step = list.at(i);
    if (step == QLatin1String("click")) {
      const int row = list.at(++i).at(0).unicode() - 'A' + 1;
      QTest::mouseClick(EditOf(row), Qt::LeftButton, {}, QPoint(5, 5));
    } else if (step == QLatin1String("Return")) {
      QTest::keyClick(Form1->windowHandle(), Qt::Key_Return);
    } else if (step == QLatin1String("Tab")) {
      QTest::keyClick(Form1->windowHandle(), Qt::Key_Tab);
    } else if (step == QLatin1String("Escape")) {
      QTest::keyClick(Form1->windowHandle(), Qt::Key_Escape);
    } else if (step.startsWith(QLatin1String("alt+"))) {
      QTest::keyClick(Form1->windowHandle(), static_cast<Qt::Key>(step.at(4).toUpper().unicode()),
                      Qt::AltModifier);
    } else {
      QTest::keyClick(Form1->windowHandle(), static_cast<Qt::Key>(step.at(0).unicode()));
    }
  }
}

void KeyOrderTest::heldKeysInTheProgramsWindow_data() {
  QTest::addColumn<int>("startRow");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("status");
  const QString typing = QStringLiteral("voer getallen in");
  QTest::newRow("a key typed before a click goes to the field typed in")
      << 1 << "5 click B 6" << QStringList{"5", "6", "", ""} << "Edit2" << typing;
  QTest::newRow("fault 2: Enter and Tab take the held keys after them along")
      << 1 << "1 2 Return 3 4 Return 5 6 Tab 7 8" << QStringList{"12", "34", "56", "78"}
      << "Edit4" << typing;
  QTest::newRow("fault 2: Enter from row D, then Enter on fact/ggd runs it")
      << 4 << "3 6 0 Return Return" << QStringList{"", "", "", "360"} << "BitBtn3"
      << "OK";
  QTest::newRow("fault 2: a click after a held Enter goes where it clicks")
      << 1 << "1 Return click C 5" << QStringList{"1", "", "5", ""} << "Edit3" << typing;
  QTest::newRow("fault 2: a click on the field a held Enter left")
      << 1 << "1 Return click A 5" << QStringList{"15", "", "", ""} << "Edit1" << typing;
  QTest::newRow("fault 2: Escape after a held Alt+H closes help, and the keys after it go back")
      << 1 << "1 alt+h Escape 2" << QStringList{"12", "", "", ""} << "Edit1" << typing;
  QTest::newRow("fault 2: Tab after a click goes on from the field clicked")
      << 1 << "1 click C Tab 5" << QStringList{"1", "", "", "5"} << "Edit4" << typing;
}

// fault 2: while the accessibility bridge holds the keys, input takes effect in the order it was
// made: keys that move the focus take the keys typed after them along, and a click made after a
// key wins over the focus that key moves.
void KeyOrderTest::heldKeysInTheProgramsWindow() {
  QFETCH(int, startRow);
  QFETCH(QString, input);
  QFETCH(QStringList, rows);
  QFETCH(QString, focus);
  QFETCH(QString, status);
  OpenWindows();
  EditOf(startRow)->setFocus();
  THoldKeys holder;
  qApp->installEventFilter(&holder);
  MakeInput(input);
  holder.SendAgain();
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&holder);
  QStringList got;
  for (int row = 1; row <= 4; ++row) got << EditOf(row)->text();
  const QString focused = QApplication::focusWidget() != nullptr
                              ? QApplication::focusWidget()->objectName()
                              : QStringLiteral("<none>");
  const QString said = Form1->msgText->text();
  CloseWindows();
  QCOMPARE(got, rows);
  QCOMPARE(focused, focus);
  QCOMPARE(said, status);
  QCOMPARE(static_cast<TApplication*>(qApp)->HeldKeys(), std::size_t{0});
}

// fault 2: Enter on fact/ggd with a row the command refuses brings up the error box while the
// next Enter is still held; that Enter goes to the box, which takes the focus, and closes it.
void KeyOrderTest::heldEnterBringsUpTheErrorBoxAndEnterClosesIt() {
  OpenWindows();
  EditOf(1)->setText(QStringLiteral("12a"));
  Form1->BitBtn3->setFocus();
  // Counts the boxes up at once as they show and hide. A second box on top of the first, or a
  // box still up once every held key is delivered, closes every box, so that nothing hangs.
  TCountBoxes boxes;
  qApp->installEventFilter(&boxes);
  bool leftUp = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    const bool delivered = static_cast<TApplication*>(qApp)->HeldKeys() == 0;
    leftUp = leftUp || (delivered && boxes.up > 0);
    if (boxes.up >= 2 || (delivered && boxes.up > 0))
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
          box->done(QMessageBox::Ok);
  });
  poll.start(10);
  THoldKeys holder;
  qApp->installEventFilter(&holder);
  MakeInput(QStringLiteral("Return Return"));
  qApp->removeEventFilter(&holder);
  holder.SendAgain();
  QTRY_VERIFY_WITH_TIMEOUT(boxes.shown > 0 && QApplication::activeModalWidget() == nullptr,
                           kWindowWaitMs);
  poll.stop();
  qApp->removeEventFilter(&boxes);
  CloseWindows();
  QCOMPARE(boxes.most, 1);
  QVERIFY2(!leftUp, "the box was still up once every key was delivered");
  QCOMPARE(static_cast<TApplication*>(qApp)->HeldKeys(), std::size_t{0});
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  SetUpApplication();
  KeyOrderTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "keyorder_test.moc"
