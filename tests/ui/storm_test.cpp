// The click storm: seeded random input on the main window, much of it in runs, checked after each.
//
// Thousands of clicks, keys and pastes, with the window's invariants checked after every one.
// Input goes in as the window system brings it: mouse clicks to the window under the pointer, keys
// to the window that has the keyboard. Actions during a run come from a zero-interval timer, which
// fires inside every factoriser pump that handles events. Two observers stand between the engine
// and the window, passing every call through unchanged: one on the result frame (what the gcd
// names and shows at the moment it is computed), one per entry field (the text each row was read
// from). The seed fixes every choice the storm makes; where its actions fall within a run also
// depends on the machine's speed, so a replay on another machine takes another course.
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "conversion_model.h"
#include "factor_checks.h"
#include "window_fixture.h"

namespace {

// A plain run's storm. QUENDRIL_STORM_SEED replays another; QUENDRIL_STORM_ACTIONS resizes it.
constexpr std::uint64_t kDefaultSeed = 20240611;
constexpr int kDefaultActions = 12000;
constexpr int kMaxEntryLength = 18;
// Breaks reported in full; all are counted.
constexpr int kReportedBreaks = 5;
constexpr std::size_t kRecentActions = 16;

// Rows that run through many event pumps: 18-digit primes (about 5 x 10^8 divisors), a prime
// square and a product of two 9-digit primes (found only at the very end), and small factors
// found at once before a long run on a 17- or 18-digit prime (2 q; 2 3 q; 2^2 3 q; 2 5 q), which
// leave used slots past slot 1 when the row is stopped or emptied.
const char* const kLongNumbers[] = {
    "999999999999999989", "999999999999999967", "999999999999999877", "100000000000000003",
    "999999874000003969", "999999866000004473", "99999999999999986",  "999999999999999906",
    "999999999999999276", "999999999999999970",
};

// Rows that finish within a pump or two, or are emptied: small tables, the widest tables (fifteen
// primes; 2^59), twelve primes in every row fill the gcd's work list, and 0 and 1.
// clang-format off
const char* const kShortNumbers[] = {
    "360", "84", "1260", "97", "2", "4", "12", "35", "614889782588491410", "576460752303423488",
    "7420738134810", "999999999999989", "9999999999999937", "600851475143", "1", "0", "00",
};
// clang-format on

// Clipboard texts that are not plain decimal: signs, hex (the largest 18-digit prime, the largest
// prime below 2^63 - the longest run there is - and patterns that read as -1 or INT64_MIN),
// blanks, markup and format directives, and prefixes without digits.
// clang-format off
const char* const kOddTexts[] = {
    "12a", "12 ", " 42", "   97", "-97", "+360", "-0", "+", "-", " ", "$", "0x", "x", "$FF",
    "0x1F", "X10", "$DE0B6B3A763FFF5", "$7FFFFFFFFFFFFFE7", "$FFFFFFFFFFFFFFFF", "-$1",
    "$8000000000000000", "$00000000000000168", "1e9", "1,000", "1.5", "12\t3", "5\n6",
    "<b>1</b>", "%s%n%d", "'", "\"", "\\", "&stop", "+-1", "--1", "0x0x1",
};
// clang-format on

// Text outside the single-byte range: other scripts' digits, full-width digits, a currency sign,
// a character outside the basic plane, an accented letter.
const char16_t* const kWideTexts[] = {
    u"\u0661\u0662\u0663", u"\uFF11\uFF12", u"\u20AC5", u"\U0001F642", u"\u00F1", u"12\u00A0",
};

QString Printable(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
      out += c;
    else
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
  }
  return out;
}

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  bool ok = false;
  const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
  return ok ? value : fallback;
}

QtMessageHandler g_testHandler = nullptr;

// The offscreen display says, at every showing of the help window, that it cannot raise a window
// or pass size hints on; thousands of those lines would bury the storm's own.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
    return;
  g_testHandler(type, context, message);
}

class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : engine_(seed) {}
  // 0 to n - 1.
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  QString Digits(int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += QChar(u'0' + Below(10));
    return s;
  }

 private:
  std::mt19937_64 engine_;
};

// Where the storm stands when it picks its next action.
enum class TContext { Idle, HelpUp, Run };

struct TFigures {
  int actions = 0;
  int runActions = 0;
  int commands = 0;          // factor commands started
  int longCommands = 0;      // of them, those whose run went through an event pump
  int interrupted = 0;       // rows given up on a stop during their run
  int clearAllsInRuns = 0;   // stops that cleared everything while the command ran
  int runningRowResets = 0;  // resets of the row being factored
  int gcds = 0;
  int errorBoxes = 0;
  int blockedByBox = 0;  // clicks on the main window while an error box held it
  int helpShown = 0;
  int closesIdle = 0;
  int closesInRuns = 0;
  int breaks = 0;
};

class TStorm;

// Passes the engine's calls on to the window, telling the storm what the gcd writes.
class THostObserver : public TEngineHost {
 public:
  THostObserver(TEngineHost& real, TStorm& storm) : real_(real), storm_(storm) {}
  void SetStatus(std::string_view text) override { real_.SetStatus(text); }
  void ProcessMessages() override { real_.ProcessMessages(); }
  void SetGcdCaption(std::string_view text) override;
  void SetGcdResult(std::string_view text) override;

 private:
  TEngineHost& real_;
  TStorm& storm_;
};

// Passes the engine's reads and writes on to an entry field, keeping the text last read.
class TEntryObserver : public TEntryField {
 public:
  TEntryObserver(TEntryField& real, std::string& lastRead, std::string& anyRead)
      : real_(real), lastRead_(lastRead), anyRead_(anyRead) {}
  std::string Text() const override {
    lastRead_ = real_.Text();
    anyRead_ = lastRead_;
    return lastRead_;
  }
  void SetText(std::string_view text) override { real_.SetText(text); }

 private:
  TEntryField& real_;
  std::string& lastRead_;
  std::string& anyRead_;
};

class TStorm {
 public:
  TStorm(std::uint64_t seed, int target);
  ~TStorm();

  // Opens the windows, runs target actions with their checks, and closes the windows.
  void Run();
  const TFigures& Figures() const { return figures_; }
  double Seconds() const { return seconds_; }

  void OnGcdCaption(std::string_view caption);
  void OnGcdResult(std::string_view result);

 private:
  using TActionFn = void (TStorm::*)();
  struct TAction {
    TActionFn fn;
    int idle, helpUp, run;  // weights per context
  };
  static const TAction kActions[];

  void Install();
  void Restart();
  void Act(TContext context);
  void Inject();
  void HandleErrorBox(QMessageBox* box);
  void NoteRunningRow();
  void CheckIdle();
  void CheckRun();
  void CheckCommon(int skipRow);
  void CheckStrip(int row);
  void CheckTable(int row, std::int64_t number);
  void Break(const QString& what);
  void Note(const QString& what) { current_ += what; }

  // Input as the window system delivers it.
  QWindow* KeyWindow() const;
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Type(const QString& chars);
  void Click(QWidget* widget);
  QString ClipboardText();

  // The strip a table must show, drawn on a box of the strips' size, font and colours.
  const QImage& Expected(int row);

  // Actions.
  void TypeDigits();
  void TypeOther();
  void EnterLong();
  void EnterShort();
  void Paste();
  void ClickEntry();
  void EditingKey();
  void ControlKey();
  void Enter();
  void TabKey();
  void Space();
  void Escape();
  void Arrow();
  void Reset();
  void ClickStop();
  void AltS();
  void ClickFact();
  void AltF();
  void ClickHelp();
  void AltH();
  void PlainLetter();
  void AltOther();
  void ClickLogo();
  void ClickHelpText();
  void CloseHelp();
  void CloseMain();

  const std::uint64_t seed_;
  const int target_;
  TRandom rng_;
  TFigures figures_;
  double seconds_ = 0;
  QTimer injector_;

  std::unique_ptr<THostObserver> host_;
  std::array<std::unique_ptr<TEntryObserver>, kRowCount> entries_;
  std::array<std::string, kRowCount + 1> read_;  // per row, the text it was last read from
  std::string lastRead_;                         // the text read last, of any row

  // What the result frame must show: set when the gcd is computed, the result emptied by a clear.
  QString caption_;
  QString result_;
  bool closeRequested_ = false;
  bool inCommand_ = false;
  bool stopInterrupts_ = false;
  bool helpWasShown_ = false;
  int runningRow_ = 0;
  // Rows emptied during their own run in this command: they must end it without a factorisation.
  std::array<bool, kRowCount + 1> resetInRun_{};
  int commandGcds_ = 0;
  int commandBoxes_ = 0;
  std::uint64_t pumpsAtStart_ = 0;

  std::unique_ptr<TPaintBox> expectedBox_;
  std::vector<std::pair<std::int64_t, int>> expectedTable_;
  QHash<QString, QImage> expectedCache_;

  QString current_;
  TContext context_ = TContext::Idle;
  std::deque<QString> recent_;
};

void THostObserver::SetGcdCaption(std::string_view text) {
  storm_.OnGcdCaption(text);
  real_.SetGcdCaption(text);
}

void THostObserver::SetGcdResult(std::string_view text) {
  storm_.OnGcdResult(text);
  real_.SetGcdResult(text);
}

// Weights per 1000 actions or so, for an idle window, with the help window up, during a run.
// During a run stops are rare enough that some long rows run to their end.
// clang-format off
const TStorm::TAction TStorm::kActions[] = {
    //                         idle  help up  run
    {&TStorm::TypeDigits,      140,    20,    110},
    {&TStorm::TypeOther,        30,    10,     30},
    {&TStorm::EnterLong,        70,     0,     20},
    {&TStorm::EnterShort,       40,     0,     15},
    {&TStorm::Paste,            60,     5,     45},
    {&TStorm::ClickEntry,       50,    10,     40},
    {&TStorm::EditingKey,       50,    10,     40},
    {&TStorm::ControlKey,       15,     5,     15},
    {&TStorm::Enter,            50,    10,     40},
    {&TStorm::TabKey,           35,    10,     30},
    {&TStorm::Space,            15,     5,     15},
    {&TStorm::Escape,           15,   250,     10},
    {&TStorm::Arrow,            10,     5,     10},
    {&TStorm::Reset,            35,    10,     50},
    {&TStorm::ClickStop,        25,    10,     35},
    {&TStorm::AltS,             15,     5,     20},
    {&TStorm::ClickFact,       100,    10,     40},
    {&TStorm::AltF,             35,    10,     20},
    {&TStorm::ClickHelp,        20,    10,     15},
    {&TStorm::AltH,             15,     5,     15},
    {&TStorm::PlainLetter,      30,    10,     40},
    {&TStorm::AltOther,         10,     5,     10},
    {&TStorm::ClickLogo,         5,     5,      5},
    {&TStorm::ClickHelpText,     0,    30,      0},
    {&TStorm::CloseHelp,         0,   120,      0},
    {&TStorm::CloseMain,         1,     2,      1},
};
// clang-format on

TStorm::TStorm(std::uint64_t seed, int target) : seed_(seed), target_(target), rng_(seed) {
  injector_.setInterval(0);
  QObject::connect(&injector_, &QTimer::timeout, [this] { Inject(); });
}

TStorm::~TStorm() = default;

void TStorm::Install() {
  host_ = std::make_unique<THostObserver>(Form1->Host(), *this);
  Host = host_.get();
  for (int row = 1; row <= kRowCount; ++row) {
    entries_[row - 1] = std::make_unique<TEntryObserver>(*EditOf(row), read_[row], lastRead_);
    Rows[row].Edit = entries_[row - 1].get();
    read_[row].clear();
  }
  caption_ = Form1->GroupBox2->title();
  result_ = Form1->StaticText1->text();
  closeRequested_ = inCommand_ = helpWasShown_ = false;
  runningRow_ = 0;

  // A factor command starts at a release of "fact/ggd" while none runs and ends once its click
  // is handled; the stop button interrupts when a row runs at its release and clears otherwise.
  // These run before and after the window's own click handlers.
  QObject::connect(Form1->BitBtn3, &QAbstractButton::released, Form1, [this] {
    if (Busy != 0 || inCommand_) return;
    inCommand_ = true;
    commandGcds_ = commandBoxes_ = 0;
    runningRow_ = 0;
    resetInRun_.fill(false);
    pumpsAtStart_ = Form1->Host().PumpsHandled();
    ++figures_.commands;
  });
  QObject::connect(Form1->BitBtn3, &QAbstractButton::clicked, Form1, [this] {
    if (!inCommand_ || Busy != 0) return;
    inCommand_ = false;
    if (commandGcds_ + commandBoxes_ != 1)
      Break(QStringLiteral("a factor command ended with %1 gcds and %2 error boxes")
                .arg(commandGcds_)
                .arg(commandBoxes_));
    if (Form1->Host().PumpsHandled() > pumpsAtStart_) ++figures_.longCommands;
    for (int row = 1; row <= kRowCount; ++row)
      if (resetInRun_[row] && Rows[row].Exponent[1] != 0)
        Break(QStringLiteral("row %1, emptied during its run, ended with a factorisation")
                  .arg(QChar(u'A' + row - 1)));
  });
  QObject::connect(Form1->BitBtn2, &QAbstractButton::released, Form1,
                   [this] { stopInterrupts_ = Running == 1; });
  QObject::connect(Form1->BitBtn2, &QAbstractButton::clicked, Form1, [this] {
    if (stopInterrupts_) {
      ++figures_.interrupted;
      return;
    }
    result_.clear();
    if (inCommand_) {
      ++figures_.clearAllsInRuns;
      resetInRun_[runningRow_] = true;
    }
  });

  if (!expectedBox_) {
    expectedBox_ = std::make_unique<TPaintBox>(nullptr);
    expectedBox_->setFont(StripOf(1)->font());
    // The strips' text and background colours in every state, as a strip takes them.
    QPalette palette = expectedBox_->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
      palette.setColor(role, StripOf(1)->palette().color(role));
    expectedBox_->setPalette(palette);
    expectedBox_->resize(StripOf(1)->size());
    // The drawing rule, stated once more: numbers and dots at y = 10 from x = 5, exponents above 1
    // raised to y = 0, nothing between the pieces.
    expectedBox_->OnPaint = [this] {
      TCanvas& canvas = expectedBox_->Canvas();
      canvas.FillRect(QRect(QPoint(0, 0), expectedBox_->size()));
      int x = 5;
      for (std::size_t i = 0; i < expectedTable_.size(); ++i) {
        if (i > 0) {
          canvas.TextOut(x, 10, ".");
          x += canvas.TextWidth(".");
        }
        const std::string factor = std::to_string(expectedTable_[i].first);
        canvas.TextOut(x, 10, factor);
        x += canvas.TextWidth(factor);
        if (expectedTable_[i].second > 1) {
          const std::string exponent = std::to_string(expectedTable_[i].second);
          canvas.TextOut(x, 0, exponent);
          x += canvas.TextWidth(exponent);
        }
      }
    };
  }
}

void TStorm::Restart() {
  CloseWindows();
  OpenWindows();
  Install();
}

void TStorm::Run() {
  std::printf("storm: seed %llu, %d actions (replay with QUENDRIL_STORM_SEED=%llu)\n",
              static_cast<unsigned long long>(seed_), target_,
              static_cast<unsigned long long>(seed_));
  std::fflush(stdout);
  OpenWindows();
  Install();
  QElapsedTimer clock;
  clock.start();
  while (figures_.actions < target_) {
    // Between inputs the event loop handles whatever is pending, as it does for a user.
    QCoreApplication::processEvents();
    injector_.start();
    Act(helpform->isVisible() ? TContext::HelpUp : TContext::Idle);
    injector_.stop();
    QCoreApplication::processEvents();
    CheckIdle();
  }
  seconds_ = static_cast<double>(clock.elapsed()) / 1000.0;
  CloseWindows();
}

void TStorm::Act(TContext context) {
  int total = 0;
  auto weight = [context](const TAction& a) {
    return context == TContext::Idle ? a.idle : context == TContext::HelpUp ? a.helpUp : a.run;
  };
  for (const TAction& a : kActions) total += weight(a);
  int pick = rng_.Below(total);
  const TAction* chosen = &kActions[0];
  for (const TAction& a : kActions) {
    if (pick < weight(a)) {
      chosen = &a;
      break;
    }
    pick -= weight(a);
  }
  context_ = context;
  ++figures_.actions;
  if (context == TContext::Run) ++figures_.runActions;
  current_ = QStringLiteral("#%1 %2: ")
                 .arg(figures_.actions)
                 .arg(context == TContext::Run      ? QStringLiteral("run")
                      : context == TContext::HelpUp ? QStringLiteral("help up")
                                                    : QStringLiteral("idle"));
  if (context == TContext::Run)
    Note(QStringLiteral("(row %1) ").arg(QChar(u'A' + runningRow_ - 1)));
  (this->*(chosen->fn))();
  recent_.push_back(current_);
  if (recent_.size() > kRecentActions) recent_.pop_front();
}

// Fires at every pass of the event loop while an action is under way: inside the factoriser's
// pumps during a run, and inside the error box's own loop.
void TStorm::Inject() {
  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
    HandleErrorBox(box);
    return;
  }
  // The command's own bookkeeping, not Busy, tells that a run is under way, so that a Busy gone
  // wrong shows up in the checks. A command whose error box came up is over.
  if (!inCommand_ || commandBoxes_ > 0) return;
  NoteRunningRow();
  if (figures_.actions >= target_) {
    // The storm is over: stop each remaining row at its first pump.
    if (Running == 1) Form1->BitBtn2->click();
    return;
  }
  const int burst = 1 + rng_.Below(3);
  for (int i = 0; i < burst && figures_.actions < target_; ++i) {
    Act(TContext::Run);
    CheckRun();
  }
}

void TStorm::NoteRunningRow() {
  // "processing  A ......" names the row whose loop is in this pump; a clear during the pump
  // changes the status line, not the row.
  const QString status = Form1->msgText->text();
  if (status.startsWith(QLatin1String("processing  ")) && status.size() == 20)
    runningRow_ = status.at(12).unicode() - u'A' + 1;
}

void TStorm::HandleErrorBox(QMessageBox* box) {
  ++figures_.errorBoxes;
  ++commandBoxes_;
  // The message travels as a C string, as the error's what(): a pasted zero byte ends it there.
  const QString expected = ErrorBoxText(QString::fromUtf8(ModelErrorMessage(lastRead_).c_str()));
  if (ModelConvert(lastRead_).accepted)
    Break(
        QStringLiteral("error box for an accepted text '%1'").arg(Printable(FromUtf8(lastRead_))));
  if (box->text() != expected)
    Break(QStringLiteral("error box says '%1', expected '%2'")
              .arg(Printable(box->text()), Printable(expected)));
  if (box->windowTitle() != ApplicationTitle()) Break(QStringLiteral("error box caption"));
  if (Busy != 0) Break(QStringLiteral("Busy is 1 while the error box is up"));
  if (rng_.Chance(30)) {
    // The box holds the other windows: a click on "fact/ggd" does nothing.
    const int commands = figures_.commands;
    Click(Form1->BitBtn3);
    ++figures_.blockedByBox;
    if (figures_.commands != commands || QApplication::activeModalWidget() != box)
      Break(QStringLiteral("a click on the main window got past the error box"));
  }
  switch (rng_.Below(3)) {
    case 0:
      box->button(QMessageBox::Ok)->click();
      break;
    case 1:
      QTest::keyClick(box, Qt::Key_Return);
      break;
    default:
      QTest::keyClick(box, Qt::Key_Escape);
      break;
  }
  if (box->isVisible()) {
    Break(QStringLiteral("the error box stayed up after OK"));
    box->done(QMessageBox::Ok);
  }
}

void TStorm::OnGcdCaption(std::string_view caption) {
  ++figures_.gcds;
  ++commandGcds_;
  std::vector<int> taken;
  for (int row = 1; row <= kRowCount; ++row)
    if (Rows[row].Exponent[1] != 0) taken.push_back(row);
  const QString expected = FromUtf8(GcdCaption(taken));
  if (FromUtf8(caption) != expected)
    Break(QStringLiteral("gcd caption '%1' for rows taken '%2'").arg(FromUtf8(caption), expected));
  std::int64_t gcd = 0;
  for (int row : taken) {
    const TModelResult number = ModelConvert(read_[row]);
    if (!number.accepted || number.value <= 1) {
      Break(QStringLiteral("row %1 taken, read from '%2'")
                .arg(QChar(u'A' + row - 1))
                .arg(Printable(FromUtf8(read_[row]))));
      continue;
    }
    if (resetInRun_[row])
      Break(QStringLiteral("row %1, emptied during its run, taken").arg(QChar(u'A' + row - 1)));
    CheckTable(row, number.value);
    gcd = std::gcd(gcd, number.value);
  }
  caption_ = expected;
  result_ = taken.size() >= 2 ? QString::number(gcd) : QString();
}

void TStorm::OnGcdResult(std::string_view result) {
  if (result.empty()) {
    result_.clear();
    return;
  }
  if (FromUtf8(result) != result_)
    Break(QStringLiteral("gcd %1, true gcd '%2'").arg(FromUtf8(result), result_));
}

// A row the gcd takes holds its whole factorisation of the number it was read as.
void TStorm::CheckTable(int row, std::int64_t number) {
  const std::string fault = FactorisationFault(Rows[row], number);
  if (!fault.empty())
    Break(QStringLiteral("row %1 as %2: %3").arg(QLatin1Char(RowLetter(row))).arg(number).arg(FromUtf8(fault)));
}

void TStorm::CheckIdle() {
  if (!Form1->isVisible()) {
    if (!closeRequested_) Break(QStringLiteral("main window gone without a close request"));
    if (Busy != 0 || Running != 0) Break(QStringLiteral("flags set after the window closed"));
    Restart();
    return;
  }
  if (closeRequested_) {
    Break(QStringLiteral("main window still shown after a close request"));
    closeRequested_ = false;
  }
  if (Busy != 0) Break(QStringLiteral("Busy is %1 with no command running").arg(Busy));
  if (Running != 0) Break(QStringLiteral("Running is %1 with no command running").arg(Running));
  if (Form1->msgText->text().startsWith(QLatin1String("processing")))
    Break(QStringLiteral("status '%1' with no command running").arg(Form1->msgText->text()));
  const bool helpUp = helpform->isVisible();
  if (Form1->isEnabled() == helpUp)
    Break(QStringLiteral("main window enabled %1 with the help window shown %2")
              .arg(Form1->isEnabled())
              .arg(helpUp));
  if (helpUp && !helpWasShown_) ++figures_.helpShown;
  helpWasShown_ = helpUp;
  CheckCommon(0);
}

void TStorm::CheckRun() {
  if (Busy != 1) Break(QStringLiteral("Busy is %1 inside a run").arg(Busy));
  if (!Form1->isVisible()) Break(QStringLiteral("main window gone during a run"));
  if (helpform->isVisible() || !Form1->isEnabled())
    Break(QStringLiteral("help window shown during a run"));
  CheckCommon(runningRow_);
}

// skipRow: the row being factored, whose strip was blanked at its start and is drawn at its end.
void TStorm::CheckCommon(int skipRow) {
  for (int row = 1; row <= kRowCount; ++row) {
    if (Rows[row].Exponent[kSlotCount] != 0)
      Break(QStringLiteral("row %1: slot 16 used").arg(QChar(u'A' + row - 1)));
    if (EditOf(row)->text().size() > kMaxEntryLength)
      Break(QStringLiteral("row %1 holds %2 characters")
                .arg(QChar(u'A' + row - 1))
                .arg(EditOf(row)->text().size()));
    if (row != skipRow) CheckStrip(row);
  }
  if (Form1->GroupBox2->title() != caption_)
    Break(QStringLiteral("result frame '%1', last gcd named '%2'")
              .arg(Form1->GroupBox2->title(), caption_));
  if (Form1->StaticText1->text() != result_)
    Break(QStringLiteral("result '%1', expected '%2'").arg(Form1->StaticText1->text(), result_));
}

const QImage& TStorm::Expected(int row) {
  expectedTable_.clear();
  QString key;
  const TNumberRow& r = Rows[row];
  for (int slot = 1; slot <= kSlotCount && r.Exponent[slot] != 0; ++slot) {
    expectedTable_.emplace_back(r.Factor[slot], r.Exponent[slot]);
    key += QStringLiteral("%1^%2 ").arg(r.Factor[slot]).arg(r.Exponent[slot]);
  }
  auto found = expectedCache_.constFind(key);
  if (found != expectedCache_.constEnd()) return *found;
  return *expectedCache_.insert(
      key, expectedBox_->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TStorm::CheckStrip(int row) {
  const QImage shown = OnScreen(StripOf(row)).convertToFormat(QImage::Format_RGB32);
  const QImage& expected = Expected(row);
  if (shown == expected) return;
  QString table;
  for (const auto& [factor, exponent] : expectedTable_)
    table += QStringLiteral("%1^%2 ").arg(factor).arg(exponent);
  const QString base =
      QDir::temp().filePath(QStringLiteral("storm-%1-%2").arg(seed_).arg(figures_.actions));
  shown.save(base + QStringLiteral("-shown.png"));
  expected.save(base + QStringLiteral("-expected.png"));
  Break(QStringLiteral("strip %1 does not show its table [%2] (images %3-*.png)")
            .arg(QChar(u'A' + row - 1))
            .arg(table.trimmed(), base));
}

void TStorm::Break(const QString& what) {
  ++figures_.breaks;
  if (figures_.breaks > kReportedBreaks) return;
  std::printf("STORM BREAK (seed %llu, action %d): %s\n  last actions, newest last:\n",
              static_cast<unsigned long long>(seed_), figures_.actions, qPrintable(what));
  for (const QString& line : recent_) std::printf("    %s\n", qPrintable(line));
  if (recent_.empty() || recent_.back() != current_)
    std::printf("    %s  <- under way\n", qPrintable(current_));
  std::fflush(stdout);
}

// ---- Input ------------------------------------------------------------------------------------

QWindow* TStorm::KeyWindow() const {
  QWindow* window = QGuiApplication::focusWindow();
  return window != nullptr ? window : Form1->windowHandle();
}

void TStorm::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(KeyWindow(), key, modifiers);
}

void TStorm::Type(const QString& chars) {
  for (QChar c : chars) QTest::keyClick(KeyWindow(), c.toLatin1());
}

// A click where the pointer is over widget: the window under it decides what happens.
void TStorm::Click(QWidget* widget) {
  QWidget* window = widget->window();
  if (!widget->isVisible() || window->windowHandle() == nullptr) return;
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    widget->mapTo(window, widget->rect().center()));
}

QString TStorm::ClipboardText() {
  switch (rng_.Below(10)) {
    case 0:
    case 1:
    case 2:
      return rng_.Digits(1 + rng_.Below(24));
    case 3:
      return QString::fromLatin1(rng_.Pick(kLongNumbers));
    case 4:
      return QString(1 + rng_.Below(3), QLatin1Char(' ')) +
             QString::fromLatin1(rng_.Pick(kLongNumbers));
    case 5:
    case 6:
      return QString::fromLatin1(rng_.Pick(kOddTexts));
    case 7:
      if (rng_.Chance(20)) return QStringLiteral("1") + QChar(0) + QStringLiteral("2");
      return QString::fromUtf16(rng_.Pick(kWideTexts));
    case 8: {
      // Long text: digits with odd characters among them.
      QString text;
      const int length = 20 + rng_.Below(180);
      for (int i = 0; i < length; ++i)
        text += rng_.Chance(80) ? QChar(u'0' + rng_.Below(10)) : QChar(u" -+$xa\t"[rng_.Below(7)]);
      return text;
    }
    default:
      return rng_.Chance(50) ? QString() : QString::fromLatin1(rng_.Pick(kShortNumbers));
  }
}

// ---- Actions ----------------------------------------------------------------------------------

void TStorm::TypeDigits() {
  const QString digits = rng_.Digits(1 + rng_.Below(5));
  Note(QStringLiteral("type ") + digits);
  Type(digits);
}

void TStorm::TypeOther() {
  static const char kChars[] = " -+.,$xXaAsSfFhHe/#";
  QString chars;
  for (int i = 1 + rng_.Below(3); i > 0; --i)
    chars += QLatin1Char(kChars[rng_.Below(sizeof kChars - 1)]);
  Note(QStringLiteral("type '%1'").arg(chars));
  Type(chars);
}

void TStorm::EnterLong() {
  const int row = 1 + rng_.Below(kRowCount);
  const QString number = QString::fromLatin1(rng_.Pick(kLongNumbers));
  Note(QStringLiteral("click row %1, select all, type %2").arg(QChar(u'A' + row - 1)).arg(number));
  Click(EditOf(row));
  Key(Qt::Key_Home);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Type(number);
}

void TStorm::EnterShort() {
  const int row = 1 + rng_.Below(kRowCount);
  const QString number = QString::fromLatin1(rng_.Pick(kShortNumbers));
  Note(QStringLiteral("click row %1, select all, type %2").arg(QChar(u'A' + row - 1)).arg(number));
  Click(EditOf(row));
  Key(Qt::Key_Home);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Type(number);
}

void TStorm::Paste() {
  const QString text = ClipboardText();
  Note(QStringLiteral("Shift+Insert '%1'").arg(Printable(text)));
  QGuiApplication::clipboard()->setText(text);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
}

void TStorm::ClickEntry() {
  const int row = 1 + rng_.Below(kRowCount);
  Note(QStringLiteral("click row %1").arg(QChar(u'A' + row - 1)));
  Click(EditOf(row));
}

void TStorm::EditingKey() {
  struct TKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
  };
  static const TKey kKeys[] = {
      {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
      {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
      {Qt::Key_Delete, Qt::NoModifier, "Delete"},
      {Qt::Key_Home, Qt::NoModifier, "Home"},
      {Qt::Key_End, Qt::NoModifier, "End"},
      {Qt::Key_Left, Qt::NoModifier, "Left"},
      {Qt::Key_Right, Qt::NoModifier, "Right"},
      {Qt::Key_End, Qt::ShiftModifier, "Shift+End"},
      {Qt::Key_Home, Qt::ShiftModifier, "Shift+Home"},
      {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete"},
      {Qt::Key_Insert, Qt::ControlModifier, "Ctrl+Insert"},
      {Qt::Key_Shift, Qt::NoModifier, "Shift"},
      {Qt::Key_Backspace, Qt::ControlModifier, "Ctrl+Backspace"},
  };
  const TKey& k = rng_.Pick(kKeys);
  Note(QString::fromLatin1(k.name));
  Key(k.key, k.modifiers);
}

void TStorm::ControlKey() {
  static const Qt::Key kKeys[] = {Qt::Key_V, Qt::Key_C, Qt::Key_X, Qt::Key_Z, Qt::Key_A};
  const Qt::Key key = rng_.Pick(kKeys);
  Note(QStringLiteral("Ctrl+%1").arg(QChar(u'A' + (key - Qt::Key_A))));
  Key(key, Qt::ControlModifier);
}

void TStorm::Enter() {
  if (rng_.Chance(10)) {
    Note(QStringLiteral("Shift+Enter"));
    Key(Qt::Key_Return, Qt::ShiftModifier);
  } else if (rng_.Chance(20)) {
    Note(QStringLiteral("keypad Enter"));
    Key(Qt::Key_Enter, Qt::KeypadModifier);
  } else {
    Note(QStringLiteral("Enter"));
    Key(Qt::Key_Return);
  }
}

void TStorm::TabKey() {
  if (rng_.Chance(30)) {
    Note(QStringLiteral("Shift+Tab"));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
  } else {
    Note(QStringLiteral("Tab"));
    Key(Qt::Key_Tab);
  }
}

void TStorm::Space() {
  Note(QStringLiteral("Space"));
  Key(Qt::Key_Space);
}

void TStorm::Escape() {
  Note(QStringLiteral("Escape"));
  Key(Qt::Key_Escape);
}

void TStorm::Arrow() {
  static const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
  const Qt::Key key = rng_.Pick(kKeys);
  Note(QStringLiteral("arrow %1").arg(key - Qt::Key_Left));
  Key(key);
}

void TStorm::Reset() {
  const int row = 1 + rng_.Below(kRowCount);
  QToolButton* buttons[] = {Form1->SpeedButton1, Form1->SpeedButton2, Form1->SpeedButton3,
                            Form1->SpeedButton4};
  Note(QStringLiteral("click R of row %1").arg(QChar(u'A' + row - 1)));
  if (context_ == TContext::Run && row == runningRow_) {
    ++figures_.runningRowResets;
    resetInRun_[row] = true;
  }
  Click(buttons[row - 1]);
}

void TStorm::ClickStop() {
  Note(QStringLiteral("click stop"));
  Click(Form1->BitBtn2);
}

void TStorm::AltS() {
  Note(QStringLiteral("Alt+S"));
  Key(Qt::Key_S, Qt::AltModifier);
}

void TStorm::ClickFact() {
  Note(QStringLiteral("click fact/ggd"));
  Click(Form1->BitBtn3);
}

void TStorm::AltF() {
  Note(QStringLiteral("Alt+F"));
  Key(Qt::Key_F, Qt::AltModifier);
}

void TStorm::ClickHelp() {
  Note(QStringLiteral("click help"));
  Click(Form1->BitBtn4);
}

void TStorm::AltH() {
  Note(QStringLiteral("Alt+H"));
  Key(Qt::Key_H, Qt::AltModifier);
}

void TStorm::PlainLetter() {
  static const char kLetters[] = "sfhSFHxq";
  const QString letter(QLatin1Char(kLetters[rng_.Below(sizeof kLetters - 1)]));
  Note(QStringLiteral("letter ") + letter);
  Type(letter);
}

void TStorm::AltOther() {
  static const Qt::Key kKeys[] = {Qt::Key_X, Qt::Key_G, Qt::Key_Q, Qt::Key_1};
  const Qt::Key key = rng_.Pick(kKeys);
  Note(QStringLiteral("Alt+key %1").arg(key));
  Key(key, Qt::AltModifier);
}

void TStorm::ClickLogo() {
  Note(QStringLiteral("click logo"));
  Click(Form1->Image1);
}

void TStorm::ClickHelpText() {
  Note(QStringLiteral("click help text"));
  Click(helpform->Memo1);
}

void TStorm::CloseHelp() {
  Note(QStringLiteral("close help window"));
  if (helpform->isVisible() && helpform->windowHandle() != nullptr)
    helpform->windowHandle()->close();
}

void TStorm::CloseMain() {
  Note(QStringLiteral("close main window"));
  closeRequested_ = true;
  if (context_ == TContext::Run)
    ++figures_.closesInRuns;
  else
    ++figures_.closesIdle;
  // The close button of the title bar: the window system's close request.
  Form1->windowHandle()->close();
}

}  // namespace

class StormTest : public QObject {
  Q_OBJECT

 public slots:
  // Stands in for the desktop's browser while the storm runs.
  void openUrl(const QUrl&) { ++urlsOpened_; }

 private slots:
  void storm();

 private:
  int urlsOpened_ = 0;
};

void StormTest::storm() {
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
  const std::uint64_t seed = EnvNumber("QUENDRIL_STORM_SEED", kDefaultSeed);
  const int actions = static_cast<int>(EnvNumber("QUENDRIL_STORM_ACTIONS", kDefaultActions));
  TStorm storm(seed, actions);
  g_testHandler = qInstallMessageHandler(QuietHandler);
  storm.Run();
  qInstallMessageHandler(g_testHandler);
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

  const TFigures& f = storm.Figures();
  std::printf(
      "storm: seed %llu, %.1f s: %d actions, %d during runs; %d factor commands, %d with long "
      "runs; %d rows interrupted, %d clears and %d resets of the running row during runs; %d gcds, "
      "%d error boxes (%d clicks held off by one); help shown %d times; %d closes when idle, %d "
      "during runs; %d links opened; %d invariant breaks\n",
      static_cast<unsigned long long>(seed), storm.Seconds(), f.actions, f.runActions, f.commands,
      f.longCommands, f.interrupted, f.clearAllsInRuns, f.runningRowResets, f.gcds, f.errorBoxes,
      f.blockedByBox, f.helpShown, f.closesIdle, f.closesInRuns, urlsOpened_, f.breaks);
  std::fflush(stdout);
  QCOMPARE(f.breaks, 0);
  QVERIFY(f.actions >= actions);
  // The storm is only worth its name if a good share of it fell into runs.
  if (actions >= 2000) QVERIFY2(f.runActions * 10 >= f.actions, "too few actions during runs");
}

QUENDRIL_UI_TEST_MAIN(StormTest)
#include "storm_test.moc"
