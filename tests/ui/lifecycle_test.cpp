// The end of the program: closing the main window ends the event loop, during a run only after it.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "window_fixture.h"

namespace {

// Runs the application's event loop as the program does, with step queued as its first event,
// and answers what exec returned. A loop that has not ended a minute later never will: it is ended
// with 99 (a bound for the failure, however busy the machine; a loop that ends does so at once).
int RunEventLoop(std::function<void()> step) {
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  watchdog.start(60'000);
  QTimer::singleShot(0, Form1, std::move(step));
  return QApplication::exec();
}

}  // namespace

class LifecycleTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { OpenWindows(); }
  void cleanup() { CloseWindows(); }

  void closeWhenIdleEndsTheLoop();
  void closeDuringRunEndsTheLoopOnceTheCommandReturns();
};

void LifecycleTest::closeWhenIdleEndsTheLoop() {
  QCOMPARE(RunEventLoop([] { Form1->close(); }), 0);
  QVERIFY(!Form1->isVisible());
}

void LifecycleTest::closeDuringRunEndsTheLoopOnceTheCommandReturns() {
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  Form1->Edit2->setText(QStringLiteral("360"));
  QStringList seen;
  const int result = RunEventLoop([&] {
    DuringRun([&] {
      Form1->close();
      seen << QStringLiteral("closed, still shown: %1").arg(Form1->isVisible());
      Form1->BitBtn2->click();
      seen << QStringLiteral("stopped: %1").arg(Running == 0);
    });
    Form1->BitBtn3->click();
    // The command ran on over row B after the close.
    seen << QStringLiteral("command returned, row B: %1").arg(Rows[2].Exponent[1]);
  });
  QCOMPARE(result, 0);
  QCOMPARE(seen, (QStringList{"closed, still shown: 1", "stopped: 1", "command returned, row B: 3"}));
  QVERIFY(!Form1->isVisible());
}

QUENDRIL_UI_TEST_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
