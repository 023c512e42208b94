// Measures what the window's event pump costs a long factor command, and how soon a stop lands.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// 1. Pump share: four 18-digit primes factored by the engine alone (rows bound to stand-ins whose
//    pump does nothing), by the whole factor command in the real main window on the offscreen
//    display with the pump taken out, and by the same command with the window's own pump. Best of
//    --reps runs of each, taken in turns so a slow spell of a shared machine hits all alike; wall
//    time and the thread's CPU time. The share is (window - the run without the pump) / window,
//    against either run without it; a further run times every pump call from the inside, which
//    the machine's noise moves far less than a difference of two runs.
//    The reference loop factors the same four primes on the engine alone (--reference-reps runs,
//    default 1, 0 leaves it out), and the whole factor command in the window is given as a
//    multiple of its speed, by the thread's CPU time.
// 2. Stop latency: during a run of the first prime in the real window, a stop arrives at a time
//    spread over the run, either from a timer that clicks the stop button or as a mouse click on
//    it posted into the event queue from another thread, as the window system would post one.
//    Latency counts from the moment the timer was due or the click was posted to the moment the
//    factoriser gives up the row (its "process interrupted"), so a timer's own lateness and the
//    wait for a pump that handles events are both inside the figure.
//
//   quendril_window_bench [--reps N] [--stops N] [--reference-reps N]
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Unit1.h"
#include "applicationsetup.h"
#include "clocks.h"
#include "factorize.h"
#include "fake_host.h"
#include "series.h"
#include "rows.h"
#include "trial_division.h"

namespace {

// The four largest 18-digit primes: about 5 x 10^8 trial divisors each, no factor before the end.
constexpr std::array<std::int64_t, kRowCount> kPrimes = {999999999999999989, 999999999999999967,
                                                         999999999999999877, 999999999999999863};

constexpr double kPumpShareTarget = 0.01;
constexpr double kSpeedUpTarget = 80.0;
constexpr double kStopLatencyTargetMs = 20.0;

// The window's own host with a clock on it: everything is passed on unchanged, the time spent
// inside the window's pump is summed, and the moment a row is given up is noted.
class TStopWatchHost : public RelayHost {
 public:
  TStopWatchHost(TWindowHost& window, const QElapsedTimer& clock)
      : RelayHost(window), clock_(clock) {}

  std::int64_t interruptedNs = -1;
  std::int64_t inPumpNs = 0;
  std::uint64_t pumpCalls = 0;

  void SetStatus(std::string_view text) override {
    if (text == "process interrupted") interruptedNs = clock_.nsecsElapsed();
    to_.SetStatus(text);
  }
  void ProcessMessages() override {
    const std::int64_t start = clock_.nsecsElapsed();
    to_.ProcessMessages();
    inPumpNs += clock_.nsecsElapsed() - start;
    ++pumpCalls;
  }

 private:
  const QElapsedTimer& clock_;
};

// The window's own host with its pump taken out: the command writes to the window as ever, and
// the pump points only count.
class TNoPumpHost : public RelayHost {
 public:
  using RelayHost::RelayHost;

  std::uint64_t pumpCalls = 0;

  void ProcessMessages() override { ++pumpCalls; }
};

struct TTimes {
  double wallMs = 1e300;
  double cpuMs = 1e300;
};

// True when every row's table is its own number, once: each input is prime.
bool RowsHoldThePrimes() {
  for (int r = 1; r <= kRowCount; ++r) {
    if (Rows[r].Exponent[1] != 1 || Rows[r].Factor[1] != kPrimes[r - 1] || Rows[r].Exponent[2] != 0)
      return false;
  }
  return true;
}

template <typename F>
void TimeInto(TTimes& best, F&& run) {
  QElapsedTimer wall;
  const double cpu0 = ThreadCpuMs();
  wall.start();
  run();
  const double wallMs = static_cast<double>(wall.nsecsElapsed()) * 1e-6;
  best.wallMs = std::min(best.wallMs, wallMs);
  best.cpuMs = std::min(best.cpuMs, ThreadCpuMs() - cpu0);
}

// Handles events until the window has been shown and painted on the offscreen display.
void WaitUntilShown(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 2000 &&
         (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Let the first paint through as well.
  const qint64 exposed = waited.elapsed();
  while (waited.elapsed() < exposed + 100)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct TStopTrial {
  bool landed = false;
  double latencyMs = 0;  // due or posted -> row given up
  double queuedMs = 0;   // due or posted -> stop handler ran
};


// What one clock read adds to a timed section: the least of many back-to-back pairs.
double ClockReadNs(const QElapsedTimer& clock) {
  qint64 least = INT64_MAX;
  for (int i = 0; i < 100000; ++i) {
    const std::int64_t a = clock.nsecsElapsed();
    least = std::min(least, clock.nsecsElapsed() - a);
  }
  return static_cast<double>(least);
}

enum class TStopBy { Timer, PostedClick };

// Runs the factor command on the first prime alone and gives the stop delayMs after the start.
TStopTrial StopTrial(TForm1& form, TStopWatchHost& host, const QElapsedTimer& clock, TStopBy by,
                     int delayMs) {
  form.Edit1->setText(QString::number(kPrimes[0]));
  for (TEdit* edit : {form.Edit2, form.Edit3, form.Edit4}) edit->clear();
  host.interruptedNs = -1;

  std::int64_t handledNs = -1;
  const QMetaObject::Connection watch = QObject::connect(form.BitBtn2, &QPushButton::clicked,
                                                         [&] { handledNs = clock.nsecsElapsed(); });

  std::int64_t dueNs = 0;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  std::thread clicker;
  if (by == TStopBy::Timer) {
    QObject::connect(&timer, &QTimer::timeout, form.BitBtn2, &QPushButton::click);
    dueNs = clock.nsecsElapsed() + std::int64_t{delayMs} * 1'000'000;
    timer.start(delayMs);
  } else {
    // Built here, posted from the other thread: the queue takes them over.
    const QPointF at(form.BitBtn2->width() / 2.0, form.BitBtn2->height() / 2.0);
    const QPointF global(form.BitBtn2->mapToGlobal(at));
    auto* press = new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
    auto* release = new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
    const std::int64_t wakeNs = clock.nsecsElapsed() + std::int64_t{delayMs} * 1'000'000;
    clicker = std::thread([&, press, release, wakeNs] {
      while (clock.nsecsElapsed() < wakeNs) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(wakeNs - clock.nsecsElapsed()));
      }
      // The button acts on the release, so the click counts from the moment that is posted.
      QCoreApplication::postEvent(form.BitBtn2, press);
      dueNs = clock.nsecsElapsed();
      QCoreApplication::postEvent(form.BitBtn2, release);
    });
  }

  form.BitBtn3Click();

  timer.stop();
  if (clicker.joinable()) clicker.join();
  QObject::disconnect(watch);
  TStopTrial trial;
  trial.landed = host.interruptedNs >= 0;
  if (trial.landed) {
    trial.latencyMs = static_cast<double>(host.interruptedNs - dueNs) * 1e-6;
    trial.queuedMs = static_cast<double>(handledNs - dueNs) * 1e-6;
  } else {
    // The run ended first; a click still queued now meets an idle window and clears it.
    QCoreApplication::processEvents();
  }
  return trial;
}

// ---- Pump share ------------------------------------------------------------------------------

struct TPumpShare {
  TTimes engine;                  // the engine alone on the fakes
  TTimes windowNoPump;            // the factor command in the window, its pump taken out
  TTimes window;                  // the factor command in the window
  double inPumpShare = 1e300;     // the pump's own time over the run, from the clocked host
  std::uint64_t enginePumps = 0;
  std::uint64_t windowPumps = 0;
  std::uint64_t windowPumpLooks = 0;
  std::uint64_t windowPumpPasses = 0;
  bool canLook = false;
  bool correct = true;            // every run left each prime as its row's table
  TTimes reference;               // the engine alone on the fakes with the reference loop
};

// Times the four primes reps times each way: the engine alone on fakes whose pump only counts,
// the factor command in the window with its pump taken out, the factor command in the window, and
// the window once more with a clock around every pump call. Before each command the numbers are
// entered and the window has painted them, as when a user clicks "fact/ggd".
TPumpShare MeasurePumpShare(TForm1& form, TStopWatchHost& stopWatch, const QElapsedTimer& clock,
                            int reps, int referenceReps) {
  TPumpShare m;
  FakeWindow fakes;
  for (int r = 1; r <= kRowCount; ++r) fakes.Edit(r).text = std::to_string(kPrimes[r - 1]);
  const double clockReadNs = ClockReadNs(clock);

  const auto runEngine = [&] {
    fakes.Bind();
    const int pumpsBefore = fakes.host.pumps;
    TimeInto(m.engine, [] {
      for (std::uint8_t row = 1; row <= kRowCount; ++row) Factorize(row);
    });
    m.enginePumps = static_cast<std::uint64_t>(fakes.host.pumps - pumpsBefore);
    m.correct = m.correct && RowsHoldThePrimes();
  };
  const auto enterNumbers = [&] {
    for (int r = 1; r <= kRowCount; ++r)
      form.RowEdit(r)->setText(QString::number(kPrimes[r - 1]));
    QCoreApplication::processEvents();
  };
  TNoPumpHost noPump(form.Host());
  const auto runWindowNoPump = [&] {
    form.BindRowsTo(noPump);
    enterNumbers();
    TimeInto(m.windowNoPump, [&form] { form.BitBtn3Click(); });
    m.correct = m.correct && RowsHoldThePrimes() && form.msgText->text() == QLatin1String("OK");
  };
  const auto runWindow = [&] {
    form.FormCreate();  // the rows back on the window, its pump as it is
    enterNumbers();
    const std::uint64_t callsBefore = form.Host().PumpCalls();
    const std::uint64_t lookedBefore = form.Host().PumpLooks();
    const std::uint64_t passesBefore = form.Host().PumpPasses();
    TimeInto(m.window, [&form] { form.BitBtn3Click(); });
    m.windowPumps = form.Host().PumpCalls() - callsBefore;
    m.windowPumpLooks = form.Host().PumpLooks() - lookedBefore;
    m.windowPumpPasses = form.Host().PumpPasses() - passesBefore;
    m.canLook = form.Host().CanLook();
    m.correct = m.correct && RowsHoldThePrimes() && form.msgText->text() == QLatin1String("OK");
  };
  // Less what the clock reads themselves add: the pump's own time, whatever pace the engine
  // happened to get either time.
  const auto runTimedWindow = [&] {
    form.BindRowsTo(stopWatch);
    enterNumbers();
    stopWatch.inPumpNs = 0;
    stopWatch.pumpCalls = 0;
    const std::int64_t runStart = clock.nsecsElapsed();
    form.BitBtn3Click();
    const double runNs = static_cast<double>(clock.nsecsElapsed() - runStart);
    const double pumpNs = static_cast<double>(stopWatch.inPumpNs) -
                          static_cast<double>(stopWatch.pumpCalls) * clockReadNs;
    m.inPumpShare = std::min(m.inPumpShare, pumpNs / runNs);
    m.correct = m.correct && RowsHoldThePrimes();
  };
  // The order turns from one round to the next, so neither run always follows the same one.
  for (int rep = 0; rep < reps; ++rep) {
    if (rep % 2 == 0) {
      runEngine();
      runWindow();
    } else {
      runWindow();
      runEngine();
    }
    runWindowNoPump();
    runTimedWindow();
  }
  // The reference loop takes a hundred times as long; its runs come last.
  const TKernel kernel = SelectedKernel();
  SelectKernel(TKernel::Reference);
  for (int rep = 0; rep < referenceReps; ++rep) {
    fakes.Bind();
    TimeInto(m.reference, [] {
      for (std::uint8_t row = 1; row <= kRowCount; ++row) Factorize(row);
    });
    m.correct = m.correct && RowsHoldThePrimes();
  }
  SelectKernel(kernel);
  form.BindRowsTo(stopWatch);  // where the stop latency runs expect the rows
  return m;
}

void PrintPumpShare(const TPumpShare& m, int reps) {
  const auto share = [&m](double TTimes::*time, const TTimes& without) {
    return (m.window.*time - without.*time) / m.window.*time * 100;
  };
  std::printf(
      "Factor command in the main window (offscreen) against the engine alone; kernel %s, "
      "looks for events every %.0f ms, %s, best of %d runs\n",
      std::string(KernelName(SelectedKernel())).c_str(),
      static_cast<double>(TWindowHost::kPumpIntervalNs) * 1e-6,
      m.canLook ? "passes through the event loop when a look finds something"
                : "the event loop cannot be looked into, so every look is a pass",
      reps);
  PrintMachineLoad();
  std::printf("\n");
  std::printf(
      "| four 18-digit primes | wall ms | CPU ms | pump calls | looks for events | passes through "
      "the event loop |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  std::printf("| engine alone, pump does nothing | %.1f | %.1f | %llu | - | - |\n", m.engine.wallMs,
              m.engine.cpuMs, static_cast<unsigned long long>(m.enginePumps));
  std::printf("| factor command in the window, pump taken out | %.1f | %.1f | %llu | - | - |\n",
              m.windowNoPump.wallMs, m.windowNoPump.cpuMs,
              static_cast<unsigned long long>(m.windowPumps));
  std::printf("| factor command in the window | %.1f | %.1f | %llu | %llu | %llu |\n",
              m.window.wallMs, m.window.cpuMs, static_cast<unsigned long long>(m.windowPumps),
              static_cast<unsigned long long>(m.windowPumpLooks),
              static_cast<unsigned long long>(m.windowPumpPasses));
  std::printf("| pump's share, (window - engine alone) / window | %.2f%% | %.2f%% | | | |\n",
              share(&TTimes::wallMs, m.engine), share(&TTimes::cpuMs, m.engine));
  std::printf("| pump's share, (window - pump taken out) / window | %.2f%% | %.2f%% | | | |\n",
              share(&TTimes::wallMs, m.windowNoPump), share(&TTimes::cpuMs, m.windowNoPump));
  std::printf("| pump's share, timed inside the pump | %.2f%% | | | | |\n",
              m.inPumpShare * 100);
  if (m.reference.cpuMs < 1e300) {
    std::printf("| engine alone, reference loop | %.1f | %.1f | %llu | - | - |\n",
                m.reference.wallMs, m.reference.cpuMs,
                static_cast<unsigned long long>(m.enginePumps));
  }
  std::printf("\n");
  if (m.windowPumpLooks != 0) {
    std::printf("Looks for events: one every %.2f ms of the window's run (wall time).\n",
                m.window.wallMs / static_cast<double>(m.windowPumpLooks));
  }
  if (m.reference.cpuMs < 1e300) {
    const double speedUp = m.reference.cpuMs / m.window.cpuMs;
    std::printf(
        "Factor command in the window against the reference loop, by CPU time: %.1fx "
        "(target >= %.0fx, %s).\n",
        speedUp, kSpeedUpTarget, speedUp >= kSpeedUpTarget ? "met" : "NOT MET");
  }
  // The differences of two runs swing by a percent or so with the machine's noise; the share timed
  // inside the pump is what the target is read against.
  std::printf("Target: pump's share <= %.0f%%, timed inside the pump: %.2f%%, %s.\n\n",
              kPumpShareTarget * 100, m.inPumpShare * 100,
              m.inPumpShare <= kPumpShareTarget ? "met" : "NOT MET");
  if (!m.correct) std::printf("WRONG RESULT: a prime's table is not the prime itself\n\n");
  if (m.enginePumps != m.windowPumps)
    std::printf("PUMP POINTS DIFFER between engine and window\n\n");
  std::fflush(stdout);
}

// ---- Stop latency ----------------------------------------------------------------------------

struct TStopLatency {
  std::vector<double> latency;  // due or posted -> row given up, per stop that landed
  std::vector<double> queued;   // due or posted -> stop handler ran
};

// Gives stops stops by one means, spread from 5% to 60% of one row's run of rowMs, so that each
// meets a different pump phase. The rows stay on the clocked host, which notes when a row is given
// up.
TStopLatency MeasureStopLatency(TForm1& form, TStopWatchHost& stopWatch, const QElapsedTimer& clock,
                                TStopBy by, int stops, double rowMs) {
  TStopLatency m;
  for (int i = 0; i < stops; ++i) {
    const double fraction = 0.05 + 0.55 * (stops == 1 ? 0.0 : static_cast<double>(i) / (stops - 1));
    const int delayMs = std::max(1, static_cast<int>(rowMs * fraction));
    const TStopTrial trial = StopTrial(form, stopWatch, clock, by, delayMs);
    if (!trial.landed) continue;
    m.latency.push_back(trial.latencyMs);
    m.queued.push_back(trial.queuedMs);
  }
  return m;
}

void PrintStopLatencyHeader(double rowMs, int stops) {
  std::printf(
      "Stop during a run of %lld (about %.0f ms): from the moment the stop was due or "
      "posted to the row given up, %d stops each (target <= %.0f ms)\n\n",
      static_cast<long long>(kPrimes[0]), rowMs, stops, kStopLatencyTargetMs);
  std::printf(
      "| stop given by | landed | to row given up: median ms | max ms | to stop handler run: "
      "median ms | max ms |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
}

void PrintStopLatency(TStopBy by, const TStopLatency& m, int stops) {
  std::printf("| %s | %zu/%d | %.2f | %.2f | %.2f | %.2f |\n",
              by == TStopBy::Timer ? "timer clicking the stop button"
                                   : "click posted from another thread",
              m.latency.size(), stops, Median(m.latency), Max(m.latency), Median(m.queued),
              Max(m.queued));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 5;
  int stops = 20;
  int referenceReps = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--stops" && i + 1 < argc) {
      stops = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--reference-reps" && i + 1 < argc) {
      referenceReps = std::max(0, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--reps N] [--stops N] [--reference-reps N]\n", argv[0]);
      return 2;
    }
  }
  // The window is drawn on the offscreen display unless the caller chose another.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  SetUpApplication();

  Form1 = new TForm1;
  TForm1& form = *Form1;
  form.show();
  WaitUntilShown(form);
  QElapsedTimer clock;
  clock.start();
  TStopWatchHost stopWatch(form.Host(), clock);

  const TPumpShare share = MeasurePumpShare(form, stopWatch, clock, reps, referenceReps);
  PrintPumpShare(share, reps);

  const double rowMs = share.engine.wallMs / kRowCount;
  PrintStopLatencyHeader(rowMs, stops);
  for (TStopBy by : {TStopBy::Timer, TStopBy::PostedClick})
    PrintStopLatency(by, MeasureStopLatency(form, stopWatch, clock, by, stops, rowMs), stops);

  delete Form1;
  Form1 = nullptr;
  return share.correct && share.enginePumps == share.windowPumps ? 0 : 1;
}
