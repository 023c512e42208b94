// The commands: the factor cycle end to end, and stop, reset, typing, help and the link during a run.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDesktopServices>
#include <QMessageBox>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps its own count (GCC ships no header declaring it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "fake_host.h"
#include "project.h"
#include "utf8text.h"
#include "window_fixture.h"

namespace {

// 2 times a 13-digit prime: row A records 2, then needs about 5 x 10^5 more divisors (several
// pumps) to find that the rest is prime.
constexpr const char* kTwiceAPrime = "2000000000078";
constexpr std::int64_t kThePrime = 1000000000039;

// How the stop command is given during a run.
enum class TStopBy { StopButtonClick, AltS, PlainSOnFocusedButton };

void StopBy(TStopBy how) {
  switch (how) {
    case TStopBy::StopButtonClick:
      QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
      break;
    case TStopBy::AltS:
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
      break;
    case TStopBy::PlainSOnFocusedButton:
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
      break;
  }
}

void PressStop() { Form1->BitBtn2->click(); }

// Passes every pump on to the window and, once its first pump is done, clicks row A's reset button;
// after every later pump it repaints row A's strip, as an uncovered window would have it, and notes
// whether the strip shows nothing.
class TResetAtFirstPump : public RelayHost {
 public:
  explicit TResetAtFirstPump(TEngineHost& window) : RelayHost(window) {}
  int pumps = 0;
  QList<bool> blankAfterReset;

  void ProcessMessages() override {
    to_.ProcessMessages();
    if (++pumps == 1) {
      QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
      return;
    }
    Form1->PaintBox1->repaint();
    blankAfterReset << Uniform(OnScreen(Form1->PaintBox1));
  }
};

// The bytes the program has allocated and not freed: what a cache that keeps growing holds.
std::size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Runs the factor command count times on a text it rejects, each error box drawn once and
// closed by its OK button.
void ShowErrorBoxes(int count) {
  Form1->Edit1->setText(QStringLiteral("1a"));
  int shown = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr ||
        !box->windowHandle()->isExposed())
      return;
    box->repaint();
    ++shown;
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(0);
  for (int i = 0; i < count; ++i) Form1->BitBtn3->click();
  QCOMPARE(shown, count);
}

}  // namespace

Q_DECLARE_METATYPE(TStopBy)

class CommandTest : public QObject {
  Q_OBJECT

 public slots:
  // Stands in for the desktop's browser while a test runs.
  void openUrl(const QUrl& url) { openedUrls << url; }

 private slots:
  void init();
  void cleanup();

  void endToEnd();
  void stopDuringRun_data();
  void stopDuringRun();
  void stopByTimerWhilePumpsAreSkipped();
  void stopWhenIdleClearsEverything();
  void secondStopInOnePumpClearsEverything();
  void resetDuringRun();
  void resetBeforeTheFirstPrimeKeepsTheStripEmpty();
  void typingDuringRun();
  void factorClickDuringRunStartsNothing();
  void helpDoesNothingDuringRun();
  void helpWhenIdle();
  void rejectedText_data();
  void rejectedText();
  void closeDuringRunEndsAfterTheCommand();
  void closeWhenIdle();
  void logoOpensTheWebAddress();
  void zeroAndOneAreEmptied();
  void errorBoxesKeepNoMemory();

 private:
  QList<QUrl> openedUrls;
};

void CommandTest::init() {
  OpenWindows();
  openedUrls.clear();
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
}

void CommandTest::cleanup() {
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  CloseWindows();
}

void CommandTest::endToEnd() {
  QTest::keyClicks(Form1->Edit1, QStringLiteral("360"));
  QTest::keyClicks(Form1->Edit2, QStringLiteral("84"));
  QTest::keyClicks(Form1->Edit4, QStringLiteral("1260"));
  QTest::mouseClick(Form1->BitBtn3, Qt::LeftButton);
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox1)), QStringLiteral("LULLULL"));   // 2^3.3^2.5
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox2)), QStringLiteral("LULLLL"));    // 2^2.3.7
  QVERIFY(Uniform(OnScreen(Form1->PaintBox3)));
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox4)), QStringLiteral("LULLULLLL"));  // 2^2.3^2.5.7
  QCOMPARE(Form1->msgText->text(), QStringLiteral("OK"));
  QCOMPARE(Form1->GroupBox2->title(), QStringLiteral("gcd(A,B,D)"));
  QCOMPARE(Form1->StaticText1->text(), QStringLiteral("12"));
  QCOMPARE(Busy, 0);
  QCOMPARE(Form1->Edit1->text(), QStringLiteral("360"));
  // The result frame and strips show the same after a repaint.
  QCOMPARE(InkPattern(Form1->PaintBox4->grab().toImage()), QStringLiteral("LULLULLLL"));
}

void CommandTest::stopDuringRun_data() {
  QTest::addColumn<TStopBy>("how");
  QTest::addColumn<QString>("rowB");
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("patternB");
  QTest::newRow("stop click, no row after") << TStopBy::StopButtonClick << "" << "process interrupted"
                                            << "";
  QTest::newRow("Alt+S from the entry field, next row runs")
      << TStopBy::AltS << "360" << "OK" << "LULLULL";
  QTest::newRow("plain s on the clicked fact/ggd button")
      << TStopBy::PlainSOnFocusedButton << "" << "process interrupted" << "";
}

void CommandTest::stopDuringRun() {
  QFETCH(TStopBy, how);
  QFETCH(QString, rowB);
  QFETCH(QString, status);
  QFETCH(QString, patternB);
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  Form1->Edit2->setText(rowB);
  bool stopped = false;
  DuringRun([&] {
    QCOMPARE(Running, 1);
    QCOMPARE(Form1->msgText->text(), QStringLiteral("processing  A ......"));
    StopBy(how);
    stopped = Running == 0;
  });
  // A mouse click starts the command, so the button has the focus during the run.
  QTest::mouseClick(Form1->BitBtn3, Qt::LeftButton);
  QVERIFY(stopped);
  QCOMPARE(Busy, 0);
  QCOMPARE(Running, 0);
  QCOMPARE(Rows[1].Exponent[1], 0);
  QVERIFY(Uniform(OnScreen(Form1->PaintBox1)));
  QCOMPARE(Form1->Edit1->text(), QString::fromLatin1(kLongPrime));
  QCOMPARE(Form1->msgText->text(), status);
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox2)), patternB);
  // Row A is not named: only B can take part, and one row gives no result.
  QCOMPARE(Form1->GroupBox2->title(), QStringLiteral("gcd"));
  QCOMPARE(Form1->StaticText1->text(), QString());
}

void CommandTest::stopByTimerWhilePumpsAreSkipped() {
  // A 20 ms timer started at the run's first pump point, and the run held there (see HoldingHost)
  // until it stops: it goes through many pump points, most of them returning at once, by the time
  // the timer is due, and the next pump that handles events runs it. The hold's bound only ends a
  // run whose timer never fires (looks are most of a millisecond apart).
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  TWindowHost& window = Form1->Host();
  const std::uint64_t callsBefore = window.PumpCalls();
  const std::uint64_t passesBefore = window.PumpPasses();
  const std::uint64_t looksBefore = window.PumpLooks();
  bool started = false;
  HoldingHost host(window, [&] {
    if (!started) {
      started = true;
      QTimer::singleShot(20, Form1, &PressStop);
    }
    return window.PumpLooks() - looksBefore >= 60'000;
  });
  Form1->BindRowsTo(host);
  Form1->BitBtn3->click();
  QCOMPARE(Form1->msgText->text(), QStringLiteral("process interrupted"));
  QCOMPARE(Rows[1].Exponent[1], 0);
  const std::uint64_t passes = window.PumpPasses() - passesBefore;
  QVERIFY(passes >= 1);
  QVERIFY2(passes < window.PumpCalls() - callsBefore, "every pump point handled events");
}

void CommandTest::stopWhenIdleClearsEverything() {
  QTest::keyClicks(Form1->Edit1, QStringLiteral("360"));
  QTest::keyClicks(Form1->Edit2, QStringLiteral("84"));
  QTest::keyClicks(Form1->Edit3, QStringLiteral("7"));
  QTest::keyClicks(Form1->Edit4, QStringLiteral("1260"));
  Form1->BitBtn3->click();
  QCOMPARE(Form1->GroupBox2->title(), QStringLiteral("gcd(A,B,C,D)"));
  QTest::mouseClick(Form1->BitBtn2, Qt::LeftButton);
  for (int row = 1; row <= kRowCount; ++row) {
    QCOMPARE(EditOf(row)->text(), QString());
    QVERIFY(Uniform(OnScreen(StripOf(row))));
    QCOMPARE(Rows[row].Exponent[1], 0);
  }
  QCOMPARE(Form1->msgText->text(), QStringLiteral("supply numbers"));
  QCOMPARE(Form1->StaticText1->text(), QString());
  QCOMPARE(Form1->GroupBox2->title(), QStringLiteral("gcd(A,B,C,D)"));
  QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
}

void CommandTest::secondStopInOnePumpClearsEverything() {
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  Form1->Edit2->setText(QStringLiteral("360"));
  DuringRun([] {
    PressStop();  // interrupts row A
    PressStop();  // nothing runs any more: clears every row
  });
  Form1->BitBtn3->click();
  QCOMPARE(Form1->msgText->text(), QStringLiteral("process interrupted"));
  for (int row = 1; row <= kRowCount; ++row) {
    QCOMPARE(EditOf(row)->text(), QString());
    QCOMPARE(Rows[row].Exponent[1], 0);
    QVERIFY(Uniform(OnScreen(StripOf(row))));
  }
  QCOMPARE(Busy, 0);
}

void CommandTest::resetDuringRun() {
  Form1->Edit1->setText(QString::fromLatin1(kTwiceAPrime));
  Form1->Edit2->setText(QStringLiteral("360"));
  Form1->Edit3->setText(QStringLiteral("84"));
  bool checked = false;
  DuringRun([&] {
    QCOMPARE(Running, 1);
    QCOMPARE(Rows[1].Exponent[1], 1);  // the 2 is recorded
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(Form1->SpeedButton2, Qt::LeftButton);
    // Both rows are blank at once, and the reset buttons took no focus.
    QCOMPARE(Form1->Edit1->text(), QString());
    QCOMPARE(Form1->Edit2->text(), QString());
    QVERIFY(Uniform(OnScreen(Form1->PaintBox1)));
    QCOMPARE(Rows[1].Exponent[1], 0);
    QVERIFY(QApplication::focusWidget() != Form1->SpeedButton1);
    checked = true;
  });
  Form1->BitBtn3->click();
  QVERIFY(checked);
  // Row A ran on from its slot: the prime landed in slot 2, slot 1 stays empty.
  QCOMPARE(Rows[1].Exponent[1], 0);
  QCOMPARE(Rows[1].Exponent[2], 1);
  QCOMPARE(Rows[1].Factor[2], kThePrime);
  QVERIFY(Uniform(OnScreen(Form1->PaintBox1)));
  QVERIFY(Uniform(OnScreen(Form1->PaintBox2)));
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox3)), QStringLiteral("LULLLL"));  // 2^2.3.7
  QCOMPARE(Form1->msgText->text(), QStringLiteral("OK"));
  QCOMPARE(Form1->GroupBox2->title(), QStringLiteral("gcd"));
}

void CommandTest::resetBeforeTheFirstPrimeKeepsTheStripEmpty() {
  // 140009 * 7142397988699, 18 digits: the first prime comes after the first pump, and the
  // cofactor keeps the run pumping some nineteen times more.
  Form1->Edit1->setText(QStringLiteral("999999999999758291"));
  TResetAtFirstPump host(Form1->Host());
  Form1->BindRowsTo(host);
  Form1->BitBtn3->click();
  QCOMPARE(Form1->Edit1->text(), QString());
  QVERIFY(host.blankAfterReset.size() > 15);
  QCOMPARE(host.blankAfterReset.indexOf(false), -1);
  QVERIFY(Uniform(OnScreen(Form1->PaintBox1)));
  QCOMPARE(Form1->msgText->text(), QStringLiteral("OK"));
  QCOMPARE(Form1->StaticText1->text(), QString());
}

void CommandTest::typingDuringRun() {
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  DuringRun([] {
    QTest::keyClicks(Form1->Edit3, QStringLiteral("12a3"));
    QCOMPARE(Form1->Edit3->text(), QStringLiteral("123"));
    PressStop();
  });
  Form1->BitBtn3->click();
  // Row C was read after the typing: 123 = 3 x 41.
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox3)), QStringLiteral("LLLL"));
  QCOMPARE(Form1->msgText->text(), QStringLiteral("OK"));
}

void CommandTest::factorClickDuringRunStartsNothing() {
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  bool checked = false;
  DuringRun([&] {
    Form1->BitBtn3->click();
    QTest::keyClick(Form1->Edit1, Qt::Key_F, Qt::AltModifier);
    // A second command would have run row A to its end and cleared Running.
    QCOMPARE(Running, 1);
    QCOMPARE(Busy, 1);
    QCOMPARE(Form1->msgText->text(), QStringLiteral("processing  A ......"));
    PressStop();
    checked = true;
  });
  Form1->BitBtn3->click();
  QVERIFY(checked);
  QCOMPARE(Form1->msgText->text(), QStringLiteral("process interrupted"));
  QCOMPARE(Busy, 0);
}

void CommandTest::helpDoesNothingDuringRun() {
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  bool checked = false;
  DuringRun([&] {
    Form1->BitBtn4->click();
    QTest::keyClick(Form1->Edit1, Qt::Key_H, Qt::AltModifier);
    QVERIFY(!helpform->isVisible());
    QVERIFY(Form1->isEnabled());
    PressStop();
    checked = true;
  });
  Form1->BitBtn3->click();
  QVERIFY(checked);
  QVERIFY(!helpform->isVisible());
}

void CommandTest::helpWhenIdle() {
  QTest::mouseClick(Form1->BitBtn4, Qt::LeftButton);
  QVERIFY(helpform->isVisible());
  QVERIFY(!Form1->isEnabled());
  helpform->FormHide();
  QVERIFY(!helpform->isVisible());
  QVERIFY(Form1->isEnabled());
}

void CommandTest::rejectedText_data() {
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("message");
  QTest::newRow("letter among digits") << "12a" << "'12a' is not a valid integer value.";
  QTest::newRow("trailing blank") << "12 " << "'12 ' is not a valid integer value.";
  QTest::newRow("markup shown as it stands")
      << "<b>1</b>" << "'<b>1</b>' is not a valid integer value.";
  // The message is made from the whole text, not from a C string that ends at the zero byte.
  QTest::newRow("fault 7: a zero byte and what follows")
      << QStringLiteral("12") + QChar(0) + QStringLiteral("34")
      << QStringLiteral("'12") + QChar(0) + QStringLiteral("34' is not a valid integer value.");
  QTest::newRow("a character outside the basic plane")
      << QStringLiteral("12\U0001F600") << QStringLiteral("'12\U0001F600' is not a valid integer value.");
}

void CommandTest::rejectedText() {
  QFETCH(QString, pasted);
  QFETCH(QString, message);
  Form1->Edit1->setText(QStringLiteral("360"));
  Form1->Edit2->setText(pasted);
  Form1->Edit3->setText(QStringLiteral("84"));

  struct TSeen {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat format = Qt::AutoText;
    bool busy = true;
  } seen;
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll.stop();
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->buttons();
    seen.modality = box->windowModality();
    seen.format = box->textFormat();
    seen.busy = Busy != 0;
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);
  Form1->BitBtn3->click();
  poll.stop();

  QCOMPARE(Busy, 0);
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox1)), QStringLiteral("LULLULL"));
  QVERIFY(seen.shown);
  QCOMPARE(seen.title, ApplicationTitle());
  // Shown with its invisible characters spelled out (the copy key gives the message as it is).
  QCOMPARE(seen.text, ErrorBoxShownText(message));
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(seen.buttons.size(), 1);
  QCOMPARE(seen.modality, Qt::ApplicationModal);
  QCOMPARE(seen.format, Qt::PlainText);
  QVERIFY(!seen.busy);
  // The command ended at row B: row C was not factored and no gcd was computed.
  QVERIFY(Uniform(OnScreen(Form1->PaintBox2)));
  QCOMPARE(Rows[3].Exponent[1], 0);
  QVERIFY(Uniform(OnScreen(Form1->PaintBox3)));
  QCOMPARE(Form1->GroupBox2->title(), QStringLiteral("ggd"));
  QCOMPARE(Form1->StaticText1->text(), QString());
  QCOMPARE(Form1->Edit2->text(), pasted);
  // With the text mended, the command runs again.
  Form1->Edit2->clear();
  Form1->BitBtn3->click();
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox3)), QStringLiteral("LULLLL"));  // 2^2.3.7
  QCOMPARE(Form1->StaticText1->text(), QStringLiteral("12"));
}

void CommandTest::closeDuringRunEndsAfterTheCommand() {
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  Form1->Edit2->setText(QStringLiteral("360"));
  bool checked = false;
  DuringRun([&] {
    Form1->close();
    // The window stays and keeps working: the stop still reaches the running row.
    QVERIFY(Form1->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(Running, 0);
    checked = true;
  });
  Form1->BitBtn3->click();
  QVERIFY(checked);
  // The command ran on over row B before the window went.
  QCOMPARE(Rows[2].Exponent[1], 3);
  // Closed now; with no other window that ends the program (the help window never keeps it).
  QVERIFY(!Form1->isVisible());
  QVERIFY(Form1->testAttribute(Qt::WA_QuitOnClose));
}

void CommandTest::closeWhenIdle() {
  QVERIFY(Form1->close());
  QVERIFY(!Form1->isVisible());
}

void CommandTest::logoOpensTheWebAddress() {
  const QUrl address(FromUtf8(kProjectWebAddress));
  QTest::mouseClick(Form1->Image1, Qt::LeftButton);
  QCOMPARE(openedUrls, QList<QUrl>{address});
  // A press on the logo released elsewhere is no click.
  QTest::mousePress(Form1->Image1, Qt::LeftButton);
  QTest::mouseRelease(Form1->Image1, Qt::LeftButton, {}, QPoint(-5, -5));
  QCOMPARE(openedUrls.size(), 1);
  // It works during a run too.
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  DuringRun([] {
    QTest::mouseClick(Form1->Image1, Qt::LeftButton);
    PressStop();
  });
  Form1->BitBtn3->click();
  QCOMPARE(openedUrls, (QList<QUrl>{address, address}));
}

void CommandTest::zeroAndOneAreEmptied() {
  Form1->Edit1->setText(QStringLiteral("1"));
  Form1->Edit2->setText(QStringLiteral("00"));
  Form1->Edit3->setText(QStringLiteral("360"));
  Form1->BitBtn3->click();
  QCOMPARE(Form1->Edit1->text(), QString());
  QCOMPARE(Form1->Edit2->text(), QString());
  QCOMPARE(Form1->Edit3->text(), QStringLiteral("360"));
  QCOMPARE(Form1->GroupBox2->title(), QStringLiteral("gcd"));
}

void CommandTest::errorBoxesKeepNoMemory() {
  // Each error box is a new window; what it leaves behind once closed (a cached drawing of its
  // button for its own palette, say) adds up over a session. The first boxes set up what every
  // box shares; the ones after must leave next to nothing each.
  ShowErrorBoxes(20);
  const std::size_t before = LiveHeapBytes();
  constexpr int kBoxes = 200;
  ShowErrorBoxes(kBoxes);
  const std::size_t after = LiveHeapBytes();
  const double perBox = (static_cast<double>(after) - static_cast<double>(before)) / kBoxes;
  qInfo("%d error boxes: %.0f bytes each left on the heap", kBoxes, perBox);
  QVERIFY2(perBox < 2048, qPrintable(QStringLiteral("%1 bytes a box").arg(perBox, 0, 'f', 0)));
}

QUENDRIL_UI_TEST_MAIN(CommandTest)
#include "command_test.moc"
