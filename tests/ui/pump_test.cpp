// The event pump's look for waiting events, and what it means for a run: whatever arrives during a
// run is handled at the next look, while most looks find nothing and pass through no event loop.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Run by CTest offscreen on Qt's usual event loop, which can be looked into, and with QT_NO_GLIB=1
// on one that cannot, where every look must count as finding something; and once more on a real X
// display, where window-system events come through Qt's X reader thread and one row moves the
// pointer through XTest during a run.
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>
#include <thread>

#include "fake_host.h"
#include "pendingevents.h"
#include "windowhost.h"
#include "window_fixture.h"

namespace {

bool LoopCanBeLookedInto() { return !qEnvironmentVariableIsSet("QT_NO_GLIB"); }

// Handles events until a look finds nothing (once, where nothing can be looked into); false if
// something keeps coming.
bool Drain(TPendingEvents& pending) {
  for (int i = 0; i < 100; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!pending.CanLook() || !pending.Pending()) return true;
  }
  return false;
}

// Counts the events of its own type that reach it, and tells of each.
class TReceiver : public QObject {
 public:
  int received = 0;
  std::function<void()> onReceived = [] {};
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++received;
    onReceived();
    return true;
  }
};

// Tells when its widget is painted.
class TPaintWatch : public QObject {
 public:
  explicit TPaintWatch(std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) onPaint_();
    return false;
  }

 private:
  std::function<void()> onPaint_;
};

// Holds the run at its first pump point (see HoldingHost) while the window's pump goes on looking.
// Right after the look that makes the window's looks reach armAt it makes something arrive, once;
// once handled() holds, or stopAfter looks later, it stops the run there, as the stop button does.
// The run lasts by counting looks, however much time the machine gives it.
class TArrivingHost : public HoldingHost {
 public:
  TArrivingHost(TWindowHost& window, std::uint64_t armAt, std::function<void()> arrive,
                std::function<bool()> handled, std::uint64_t stopAfter = 5)
      : HoldingHost(window, [this] { return Settled(); }),
        window_(window),
        armAt_(armAt),
        stopAfter_(stopAfter),
        arrive_(std::move(arrive)),
        handled_(std::move(handled)) {}
  bool arrived = false;

 private:
  bool Settled() {
    if (!arrived) {
      if (window_.PumpLooks() < armAt_) return false;
      arrived = true;
      arrive_();
      return false;
    }
    if (!handled_() && window_.PumpLooks() < armAt_ + stopAfter_) return false;
    if (Running == 1) Form1->BitBtn2Click();
    return true;
  }

  TWindowHost& window_;
  std::uint64_t armAt_;
  std::uint64_t stopAfter_;
  std::function<void()> arrive_;
  std::function<bool()> handled_;
};

// Puts host between the engine and the window: the rows on the window's fields and strips.
void BindRowsThrough(TEngineHost& host) { Form1->BindRowsTo(host); }

// Tells when the pointer moves over one of the program's windows, as the window system reports it.
class TPointerWatch : public QObject {
 public:
  explicit TPointerWatch(std::function<void()> onMove) : onMove_(std::move(onMove)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseMove && e->spontaneous()) onMove_();
    return false;
  }

 private:
  std::function<void()> onMove_;
};

// Moves the real pointer through XTest to a point inside the main window other than where it is;
// returns once the X server has moved it.
bool MovePointerThroughXTest() {
  const QPoint a = Form1->mapToGlobal(QPoint(60, 60));
  const QPoint b = Form1->mapToGlobal(QPoint(90, 90));
  const QPoint to = QCursor::pos() == a ? b : a;
  const QStringList args = {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                            QString::number(to.x()), QString::number(to.y())};
  return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

enum class TArrival {
  PostedEvent,
  PostedFromAnotherThread,
  TimerDue,
  StripRepaint,
  StopClickQueued,
  PointerMovedOnX,
};

}  // namespace

Q_DECLARE_METATYPE(TArrival)

class PumpTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { OpenWindows(); }
  void cleanup() { CloseWindows(); }

  void lookSees_data();
  void lookSees();
  void runHandlesArrivalsAtTheNextLook_data();
  void runHandlesArrivalsAtTheNextLook();
  void mostLooksFindNothing();
};

void PumpTest::lookSees_data() {
  QTest::addColumn<std::function<void(QObject&)>>("make");
  QTest::addColumn<bool>("pending");
  QTest::addColumn<int>("delivered");  // the receiver's events handled by the end
  using Make = std::function<void(QObject&)>;
  QTest::newRow("nothing waits") << Make([](QObject&) {}) << false << 0;
  QTest::newRow("an event posted") << Make([](QObject& to) {
    QCoreApplication::postEvent(&to, new QEvent(QEvent::User));
  }) << true << 1;
  QTest::newRow("an event posted from another thread") << Make([](QObject& to) {
    std::thread([&to] { QCoreApplication::postEvent(&to, new QEvent(QEvent::User)); }).join();
  }) << true << 1;
  QTest::newRow("an event posted and handled") << Make([](QObject& to) {
    QCoreApplication::postEvent(&to, new QEvent(QEvent::User));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }) << false << 1;
  QTest::newRow("a timer not yet due") << Make([](QObject& to) {
    auto* timer = new QTimer(&to);
    timer->start(60'000);
  }) << false << 0;
  QTest::newRow("a timer due") << Make([](QObject& to) {
    auto* timer = new QTimer(&to);
    timer->setTimerType(Qt::PreciseTimer);
    // Time is what this row is about: a timer is due once its interval has passed, and a sleep
    // lasts at least as long as asked, however busy the machine.
    timer->start(2);
    QTest::qSleep(5);
  }) << true << 0;
  QTest::newRow("a repaint asked for") << Make([](QObject&) { Form1->PaintBox1->update(); })
                                       << true << 0;
}

void PumpTest::lookSees() {
  QFETCH(std::function<void(QObject&)>, make);
  QFETCH(bool, pending);
  QFETCH(int, delivered);
  TPendingEvents look;
  QCOMPARE(look.CanLook(), LoopCanBeLookedInto());
  QVERIFY2(Drain(look), "the loop never came to rest");
  TReceiver receiver;
  make(receiver);
  const int before = receiver.received;
  // A loop that cannot be looked into always has something, as far as the pump knows.
  QCOMPARE(look.Pending(), pending || !look.CanLook());
  // Looking handles nothing, and what it saw is still there for the next pass.
  QCOMPARE(receiver.received, before);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCOMPARE(receiver.received, delivered);
}

void PumpTest::runHandlesArrivalsAtTheNextLook_data() {
  QTest::addColumn<TArrival>("arrival");
  QTest::newRow("posted event") << TArrival::PostedEvent;
  QTest::newRow("event posted from another thread") << TArrival::PostedFromAnotherThread;
  QTest::newRow("timer due") << TArrival::TimerDue;
  QTest::newRow("strip repaint") << TArrival::StripRepaint;
  QTest::newRow("stop click queued") << TArrival::StopClickQueued;
  QTest::newRow("pointer moved on X") << TArrival::PointerMovedOnX;
}

void PumpTest::runHandlesArrivalsAtTheNextLook() {
  QFETCH(TArrival, arrival);
  const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
  if (arrival == TArrival::PointerMovedOnX && !onX) QSKIP("needs a real X display");
  TWindowHost& window = Form1->Host();
  std::uint64_t handledAtLook = 0;
  bool handledInAPassALookFound = false;
  const auto noteHandled = [&] {
    if (handledAtLook != 0) return;
    handledAtLook = window.PumpLooks();
    handledInAPassALookFound = window.LastLookFound();
  };
  TReceiver receiver;
  receiver.onReceived = noteHandled;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, noteHandled);
  // Only the queued click is the stop button's; the run's own stop calls the handler.
  if (arrival == TArrival::StopClickQueued)
    QObject::connect(Form1->BitBtn2, &QPushButton::clicked, noteHandled);
  TPaintWatch paintWatch(noteHandled);
  TPointerWatch pointerWatch(noteHandled);
  bool pointerMoved = true;

  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Well into the run: past its first pump, which always passes through the event loop.
  const std::uint64_t armAt = window.PumpLooks() + 5;
  TArrivingHost host(window, armAt, [&] {
    switch (arrival) {
      case TArrival::PostedEvent:
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        break;
      case TArrival::PostedFromAnotherThread:
        std::thread([&] { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); })
            .join();
        break;
      case TArrival::TimerDue:
        timer.start(0);
        break;
      case TArrival::StripRepaint:
        Form1->PaintBox4->installEventFilter(&paintWatch);
        Form1->PaintBox4->update();
        break;
      case TArrival::StopClickQueued:
        QMetaObject::invokeMethod(Form1->BitBtn2, &QPushButton::click, Qt::QueuedConnection);
        break;
      case TArrival::PointerMovedOnX:
        qApp->installEventFilter(&pointerWatch);
        pointerMoved = MovePointerThroughXTest();
        break;
    }
  }, [&] { return handledAtLook != 0; },
  // The X server's events reach the program through Qt's reader thread, which a busy machine may
  // keep waiting for any number of looks: the run is held until the move is handled. The bound
  // only ends a hold for a move that never comes (looks are most of a millisecond apart).
  arrival == TArrival::PointerMovedOnX ? 60'000 : 5);
  BindRowsThrough(host);
  // The run ends when a stop lands: the queued one, or the host's some looks later.
  Form1->BitBtn3Click();

  QVERIFY2(host.arrived, "the run ended before anything arrived");
  QVERIFY2(pointerMoved, "xdotool could not move the pointer");
  QCOMPARE(Form1->msgText->text(), QStringLiteral("process interrupted"));
  // The next look finds it: nothing waits for the pass the pump makes now and then regardless.
  // The X server's events reach the program through Qt's reader thread, which a busy machine may
  // keep waiting for any number of looks; once it has them, the next look finds them.
  if (arrival == TArrival::PointerMovedOnX) {
    QVERIFY2(handledAtLook > armAt, "the pointer's move was not handled during the run");
    QVERIFY2(handledInAPassALookFound,
             qPrintable(QStringLiteral("handled at look %1 of the run (moved at look %2) by a "
                                       "pass no look asked for").arg(handledAtLook).arg(armAt)));
  } else {
    QCOMPARE(handledAtLook, armAt + 1);
  }
  if (arrival == TArrival::PostedEvent || arrival == TArrival::PostedFromAnotherThread)
    QCOMPARE(receiver.received, 1);
}

void PumpTest::mostLooksFindNothing() {
  TWindowHost& window = Form1->Host();
  Form1->Edit1->setText(QString::fromLatin1(kLongPrime));
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const std::uint64_t looksBefore = window.PumpLooks();
  const std::uint64_t passesBefore = window.PumpPasses();
  const std::uint64_t foundBefore = window.LooksFound();
  // The run held for 25 looks, however long the machine takes for them; a stop queued then ends it.
  TArrivingHost host(window, looksBefore + 25, [] {
    QMetaObject::invokeMethod(Form1->BitBtn2, &QPushButton::click, Qt::QueuedConnection);
  }, [] { return false; });
  BindRowsThrough(host);
  Form1->BitBtn3Click();
  const std::uint64_t looks = window.PumpLooks() - looksBefore;
  const std::uint64_t passes = window.PumpPasses() - passesBefore;
  const std::uint64_t found = window.LooksFound() - foundBefore;
  QCOMPARE(Form1->msgText->text(), QStringLiteral("process interrupted"));
  // Where the loop can be looked into, only the run's own repaints and the stop are found waiting;
  // the pass made now and then regardless (every 20 ms, which on a busy machine may be every
  // look) is not counted. Elsewhere every look finds something and is a pass.
  if (LoopCanBeLookedInto()) {
    QVERIFY2(found * 3 < looks,
             qPrintable(QStringLiteral("%1 looks of %2 found something (%3 passes)")
                            .arg(found).arg(looks).arg(passes)));
  } else {
    QCOMPARE(passes, looks);
  }
}

QTEST_MAIN(PumpTest)
#include "pump_test.moc"
