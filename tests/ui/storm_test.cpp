// The click storm: seeded random input on the main window, much of it in runs, checked after each.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Thousands of clicks, keys and pastes, with the window's invariants checked after every one.
// Input goes in as the window system brings it: mouse clicks to the window under the pointer, keys
// to the window that has the keyboard. Actions during a run come from a zero-interval timer, which
// fires inside every factoriser pump that handles events.
//
// The storm is data and a watch. kActions is the table of what the storm does: each row a name,
// what it does, and its weight when the window is idle, with the help window up and during a run.
// TWatch keeps what the window must show and checks it, whatever action came before: it learns
// what happened from the window's own buttons and from two observers between the engine and the
// window that pass every call through unchanged, one on the result frame (what the gcd names and
// shows at the moment it is computed) and one per entry field (the text each row was read from).
// Its oracles come from the test support: the conversion model, the table check and the gcd
// caption rule; a strip must show what the program's own strip painting draws from the row's
// table as it stands.
//
// The seed fixes every choice the storm makes; where its actions fall within a run also depends on
// the machine's speed, so a replay on another machine takes another course.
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
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "conversion_model.h"
#include "factor_checks.h"
#include "fake_host.h"
#include "paintfactors.h"
#include "utf8text.h"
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

// Characters typed a few at a time: what an entry field refuses, and the letters of the buttons'
// access keys, typed without Alt.
constexpr const char* kOtherCharacters = " -+.,$xXaAsSfFhHe/#";
constexpr const char* kPlainLetters = "sfhSFHxq";

// A key press as a row of a table, with its weight among the rows of that table.
struct TKeyPress {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  int weight = 1;
};

const TKeyPress kEditingKeys[] = {
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 2},
    {"Delete", Qt::Key_Delete},
    {"Home", Qt::Key_Home},
    {"End", Qt::Key_End},
    {"Left", Qt::Key_Left},
    {"Right", Qt::Key_Right},
    {"Shift+End", Qt::Key_End, Qt::ShiftModifier},
    {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
    {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier},
    {"Shift", Qt::Key_Shift},
    {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier},
};
const TKeyPress kControlKeys[] = {
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier}, {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
};
const TKeyPress kEnterKeys[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier, 72},
    {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, 10},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 18},
};
const TKeyPress kTabKeys[] = {
    {"Tab", Qt::Key_Tab, Qt::NoModifier, 7},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 3},
};
const TKeyPress kArrowKeys[] = {
    {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
};
const TKeyPress kOtherAltKeys[] = {
    {"Alt+X", Qt::Key_X, Qt::AltModifier}, {"Alt+G", Qt::Key_G, Qt::AltModifier},
    {"Alt+Q", Qt::Key_Q, Qt::AltModifier}, {"Alt+1", Qt::Key_1, Qt::AltModifier},
};
const TKeyPress kSpace[] = {{"Space", Qt::Key_Space}};
const TKeyPress kEscape[] = {{"Escape", Qt::Key_Escape}};
const TKeyPress kAltS[] = {{"Alt+S", Qt::Key_S, Qt::AltModifier}};
const TKeyPress kAltF[] = {{"Alt+F", Qt::Key_F, Qt::AltModifier}};
const TKeyPress kAltH[] = {{"Alt+H", Qt::Key_H, Qt::AltModifier}};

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

QChar Letter(int row) { return QLatin1Char(RowLetter(static_cast<std::uint8_t>(row))); }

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
  // One of items, each as likely as weight(item) says; the weights must not all be 0.
  template <typename T, std::size_t N, typename W>
  const T& PickWeighted(const T (&items)[N], W weight) {
    int total = 0;
    for (const T& item : items) total += weight(item);
    int pick = Below(total);
    for (const T& item : items) {
      if (pick < weight(item)) return item;
      pick -= weight(item);
    }
    return items[0];
  }
  QString Digits(int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += QChar(u'0' + Below(10));
    return s;
  }
  // count characters, each picked from chars.
  QString CharsFrom(const char* chars, int count) {
    const int n = static_cast<int>(std::strlen(chars));
    QString s;
    for (int i = 0; i < count; ++i) s += QLatin1Char(chars[Below(n)]);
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

using TBreakFn = std::function<void(const QString&)>;

// A click where the pointer is over widget: the window under it decides what happens.
void ClickOn(QWidget* widget) {
  QWidget* window = widget->window();
  if (!widget->isVisible() || window->windowHandle() == nullptr) return;
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    widget->mapTo(window, widget->rect().center()));
}

// ---- The watch: what the window must show, and the checks ------------------------------------

class TWatch;

// Passes the engine's calls on to the window, telling the watch what the gcd writes.
class THostObserver : public RelayHost {
 public:
  THostObserver(TEngineHost& real, TWatch& watch) : RelayHost(real), watch_(watch) {}
  void SetGcdCaption(std::string_view text) override;
  void SetGcdResult(std::string_view text) override;

 private:
  TWatch& watch_;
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

class TWatch {
 public:
  TWatch(TFigures& figures, TBreakFn onBreak) : figures_(figures), break_(std::move(onBreak)) {}

  // Puts the observers between the engine and freshly opened windows and starts watching them.
  void Install();

  // What the storm tells the watch: the user asked the main window to close.
  void CloseRequested() { closeRequested_ = true; }

  // Whether a factor command runs, which row it factors, and whether its error box came up.
  bool InCommand() const { return inCommand_; }
  int RunningRow() const { return runningRow_; }
  bool ErrorBoxCame() const { return commandBoxes_ > 0; }
  // Reads the running row from the status line; called from inside the factoriser's pumps.
  void NoteRunningRow();

  // After an action in an idle window; answers false when the main window is gone for good, as
  // it must be only after a close request, so that the storm opens the windows again.
  bool CheckIdle();
  // After an action during a run.
  void CheckRun();
  // An error box has come up: it must belong to a rejected text and say what the conversion says.
  void CheckErrorBox(const QMessageBox& box);

  // What the gcd writes, as the engine writes it.
  void OnGcdCaption(std::string_view caption);
  void OnGcdResult(std::string_view result);

  // Names the files for images of a strip that does not show its table.
  void SetImagePrefix(const QString& prefix) { imagePrefix_ = prefix; }

 private:
  void Break(const QString& what) { break_(what); }
  void CommandStarts();
  void CommandEnds();
  void CheckCommon(int skipRow);
  void CheckStrip(int row);
  const QImage& Expected(int row);

  TFigures& figures_;
  TBreakFn break_;
  QString imagePrefix_;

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

  // The strip a table must show: the program's strip painting on a box of the strips' size, font
  // and colours, bound to the row in place of its strip while it draws. Kept per table.
  std::unique_ptr<TPaintBox> expectedBox_;
  int expectedRow_ = 1;
  QHash<QString, QImage> expectedCache_;
};

void THostObserver::SetGcdCaption(std::string_view text) {
  watch_.OnGcdCaption(text);
  to_.SetGcdCaption(text);
}

void THostObserver::SetGcdResult(std::string_view text) {
  watch_.OnGcdResult(text);
  to_.SetGcdResult(text);
}

void TWatch::Install() {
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
  // is handled; the stop button interrupts when a row runs at its release and clears otherwise;
  // a reset button empties its row. These run before and after the window's own click handlers,
  // however the button was pressed.
  QObject::connect(Form1->BitBtn3, &QAbstractButton::released, Form1, [this] { CommandStarts(); });
  QObject::connect(Form1->BitBtn3, &QAbstractButton::clicked, Form1, [this] { CommandEnds(); });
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
  for (int row = 1; row <= kRowCount; ++row) {
    QObject::connect(Form1->RowReset(row), &QAbstractButton::clicked, Form1, [this, row] {
      if (!inCommand_ || row != runningRow_) return;
      ++figures_.runningRowResets;
      resetInRun_[row] = true;
    });
  }

  if (!expectedBox_) {
    expectedBox_ = std::make_unique<TPaintBox>(nullptr);
    expectedBox_->setFont(StripOf(1)->font());
    // The strips' text and background colours in every state, as a strip takes them.
    QPalette palette = expectedBox_->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
      palette.setColor(role, StripOf(1)->palette().color(role));
    expectedBox_->setPalette(palette);
    expectedBox_->resize(StripOf(1)->size());
    QObject::connect(expectedBox_.get(), &TPaintBox::Painting, expectedBox_.get(), [this] {
      PaintFactors(*expectedBox_, static_cast<std::uint8_t>(expectedRow_));
    });
  }
}

void TWatch::CommandStarts() {
  if (Busy != 0 || inCommand_) return;
  inCommand_ = true;
  commandGcds_ = commandBoxes_ = 0;
  runningRow_ = 0;
  resetInRun_.fill(false);
  pumpsAtStart_ = Form1->Host().PumpPasses();
  ++figures_.commands;
}

void TWatch::CommandEnds() {
  if (!inCommand_ || Busy != 0) return;
  inCommand_ = false;
  if (commandGcds_ + commandBoxes_ != 1)
    Break(QStringLiteral("a factor command ended with %1 gcds and %2 error boxes")
              .arg(commandGcds_)
              .arg(commandBoxes_));
  if (Form1->Host().PumpPasses() > pumpsAtStart_) ++figures_.longCommands;
  for (int row = 1; row <= kRowCount; ++row)
    if (resetInRun_[row] && Rows[row].Exponent[1] != 0)
      Break(QStringLiteral("row %1, emptied during its run, ended with a factorisation")
                .arg(Letter(row)));
}

void TWatch::NoteRunningRow() {
  // "processing  A ......" names the row whose loop is in this pump; a clear during the pump
  // changes the status line, not the row.
  const QString status = Form1->msgText->text();
  if (!status.startsWith(QLatin1String("processing  ")) || status.size() != 20) return;
  for (int row = 1; row <= kRowCount; ++row)
    if (status.at(12) == Letter(row)) runningRow_ = row;
}

bool TWatch::CheckIdle() {
  if (!Form1->isVisible()) {
    if (!closeRequested_) Break(QStringLiteral("main window gone without a close request"));
    if (Busy != 0 || Running != 0) Break(QStringLiteral("flags set after the window closed"));
    return false;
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
  return true;
}

void TWatch::CheckRun() {
  if (Busy != 1) Break(QStringLiteral("Busy is %1 inside a run").arg(Busy));
  if (!Form1->isVisible()) Break(QStringLiteral("main window gone during a run"));
  if (helpform->isVisible() || !Form1->isEnabled())
    Break(QStringLiteral("help window shown during a run"));
  CheckCommon(runningRow_);
}

// skipRow: the row being factored, whose strip was blanked at its start and is drawn at its end.
void TWatch::CheckCommon(int skipRow) {
  for (int row = 1; row <= kRowCount; ++row) {
    if (Rows[row].Exponent[kSlotCount] != 0)
      Break(QStringLiteral("row %1: slot 16 used").arg(Letter(row)));
    // The limit counts characters, so a character outside the basic plane counts once.
    const qsizetype characters = EditOf(row)->text().toUcs4().size();
    if (characters > kMaxEntryLength)
      Break(QStringLiteral("row %1 holds %2 characters").arg(Letter(row)).arg(characters));
    if (row != skipRow) CheckStrip(row);
  }
  if (Form1->GroupBox2->title() != caption_)
    Break(QStringLiteral("result frame '%1', last gcd named '%2'")
              .arg(Form1->GroupBox2->title(), caption_));
  if (Form1->StaticText1->text() != result_)
    Break(QStringLiteral("result '%1', expected '%2'").arg(Form1->StaticText1->text(), result_));
}

QString TableKey(int row) { return FromUtf8(PowersText(PrimePowers(Rows[row]), "^", " ")); }

const QImage& TWatch::Expected(int row) {
  const QString key = TableKey(row);
  auto found = expectedCache_.constFind(key);
  if (found != expectedCache_.constEnd()) return *found;
  expectedRow_ = row;
  return *expectedCache_.insert(
      key, expectedBox_->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TWatch::CheckStrip(int row) {
  const QImage shown = OnScreen(StripOf(row)).convertToFormat(QImage::Format_RGB32);
  const QImage& expected = Expected(row);
  if (shown == expected) return;
  shown.save(imagePrefix_ + QStringLiteral("-shown.png"));
  expected.save(imagePrefix_ + QStringLiteral("-expected.png"));
  Break(QStringLiteral("strip %1 does not show its table [%2] (images %3-*.png)")
            .arg(Letter(row))
            .arg(TableKey(row), imagePrefix_));
}

void TWatch::CheckErrorBox(const QMessageBox& box) {
  ++figures_.errorBoxes;
  ++commandBoxes_;
  // The message travels as a C string, as the error's what(): a pasted zero byte ends it there.
  const QString expected =
      ErrorBoxShownText(ErrorBoxText(FromUtf8(ModelErrorMessage(lastRead_))));
  if (ModelConvert(lastRead_).accepted)
    Break(
        QStringLiteral("error box for an accepted text '%1'").arg(Printable(FromUtf8(lastRead_))));
  if (box.text() != expected)
    Break(QStringLiteral("error box says '%1', expected '%2'")
              .arg(Printable(box.text()), Printable(expected)));
  if (box.windowTitle() != ApplicationTitle()) Break(QStringLiteral("error box caption"));
  if (Busy != 0) Break(QStringLiteral("Busy is 1 while the error box is up"));
}

void TWatch::OnGcdCaption(std::string_view caption) {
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
                .arg(Letter(row))
                .arg(Printable(FromUtf8(read_[row]))));
      continue;
    }
    if (resetInRun_[row])
      Break(QStringLiteral("row %1, emptied during its run, taken").arg(Letter(row)));
    // A row the gcd takes holds its whole factorisation of the number it was read as.
    const std::string fault = FactorisationFault(Rows[row], number.value);
    if (!fault.empty())
      Break(QStringLiteral("row %1 as %2: %3")
                .arg(Letter(row))
                .arg(number.value)
                .arg(FromUtf8(fault)));
    gcd = std::gcd(gcd, number.value);
  }
  caption_ = expected;
  result_ = taken.size() >= 2 ? QString::number(gcd) : QString();
}

void TWatch::OnGcdResult(std::string_view result) {
  if (result.empty()) {
    result_.clear();
    return;
  }
  if (FromUtf8(result) != result_)
    Break(QStringLiteral("gcd %1, true gcd '%2'").arg(FromUtf8(result), result_));
}

// ---- The storm: input as the window system delivers it, and the table of actions ---------------

class TStorm {
 public:
  TStorm(std::uint64_t seed, int target);

  // Opens the windows, runs target actions with their checks, and closes the windows.
  void Run();
  const TFigures& Figures() const { return figures_; }
  double Seconds() const { return seconds_; }

  // What the actions use.
  TRandom& Rng() { return rng_; }
  TContext Context() const { return context_; }
  TFigures& Counts() { return figures_; }
  TWatch& Watch() { return watch_; }
  void Note(const QString& what) { current_ += what; }
  // Presses one of keys, naming it in the log when there is a choice.
  template <std::size_t N>
  void PressOneOf(const TKeyPress (&keys)[N]) {
    const TKeyPress& k = rng_.PickWeighted(keys, [](const TKeyPress& p) { return p.weight; });
    if (N > 1) Note(QStringLiteral(": %1").arg(QLatin1String(k.name)));
    Key(k.key, k.modifiers);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Type(const QString& chars);

 private:
  void Act(TContext context);
  void Inject();
  void AnswerErrorBox(QMessageBox* box);
  void Break(const QString& what);
  QWindow* KeyWindow() const;

  const std::uint64_t seed_;
  const int target_;
  TRandom rng_;
  TFigures figures_;
  TWatch watch_;
  double seconds_ = 0;
  QTimer injector_;

  QString current_;
  TContext context_ = TContext::Idle;
  std::deque<QString> recent_;
};

// One row of the storm's table: what the log calls it, what it does, and how likely it is to be
// chosen, per 1000 actions or so, in each context.
struct TAction {
  const char* name;
  void (*act)(TStorm&);
  int idle, helpUp, run;
  int Weight(TContext context) const {
    return context == TContext::Idle ? idle : context == TContext::HelpUp ? helpUp : run;
  }
};

int RandomRow(TStorm& s) { return 1 + s.Rng().Below(kRowCount); }

void TypeText(TStorm& s, const QString& text) {
  s.Note(QStringLiteral(" '%1'").arg(text));
  s.Type(text);
}

// Clicks into a row's entry field, selects all it holds, and types number over it.
void EnterNumber(TStorm& s, const char* number) {
  const int row = RandomRow(s);
  s.Note(QStringLiteral(": click row %1, select all, type %2")
             .arg(Letter(row))
             .arg(QLatin1String(number)));
  ClickOn(EditOf(row));
  s.Key(Qt::Key_Home);
  s.Key(Qt::Key_End, Qt::ShiftModifier);
  s.Type(QString::fromLatin1(number));
}

QString ClipboardText(TRandom& rng) {
  switch (rng.Below(10)) {
    case 0:
    case 1:
    case 2:
      return rng.Digits(1 + rng.Below(24));
    case 3:
      return QString::fromLatin1(rng.Pick(kLongNumbers));
    case 4:
      return QString(1 + rng.Below(3), QLatin1Char(' ')) +
             QString::fromLatin1(rng.Pick(kLongNumbers));
    case 5:
    case 6:
      return QString::fromLatin1(rng.Pick(kOddTexts));
    case 7:
      if (rng.Chance(20)) return QStringLiteral("1") + QChar(0) + QStringLiteral("2");
      return QString::fromUtf16(rng.Pick(kWideTexts));
    case 8: {
      // Long text: digits with odd characters among them.
      QString text;
      const int length = 20 + rng.Below(180);
      for (int i = 0; i < length; ++i)
        text += rng.Chance(80) ? QChar(u'0' + rng.Below(10)) : QChar(u" -+$xa\t"[rng.Below(7)]);
      return text;
    }
    default:
      return rng.Chance(50) ? QString() : QString::fromLatin1(rng.Pick(kShortNumbers));
  }
}

void Paste(TStorm& s) {
  const QString text = ClipboardText(s.Rng());
  s.Note(QStringLiteral(": Shift+Insert '%1'").arg(Printable(text)));
  QGuiApplication::clipboard()->setText(text);
  s.Key(Qt::Key_Insert, Qt::ShiftModifier);
}

void ClickEntryField(TStorm& s) {
  const int row = RandomRow(s);
  s.Note(QStringLiteral(": row %1").arg(Letter(row)));
  ClickOn(EditOf(row));
}

void ClickResetButton(TStorm& s) {
  const int row = RandomRow(s);
  s.Note(QStringLiteral(": row %1").arg(Letter(row)));
  ClickOn(Form1->RowReset(row));
}

void CloseHelpWindow(TStorm&) {
  if (helpform->isVisible() && helpform->windowHandle() != nullptr)
    helpform->windowHandle()->close();
}

// The close button of the title bar: the window system's close request.
void CloseMainWindow(TStorm& s) {
  s.Watch().CloseRequested();
  ++(s.Context() == TContext::Run ? s.Counts().closesInRuns : s.Counts().closesIdle);
  Form1->windowHandle()->close();
}

void TypeDigits(TStorm& s) { TypeText(s, s.Rng().Digits(1 + s.Rng().Below(5))); }
void TypeCharacters(TStorm& s) {
  TypeText(s, s.Rng().CharsFrom(kOtherCharacters, 1 + s.Rng().Below(3)));
}
void TypePlainLetter(TStorm& s) { TypeText(s, s.Rng().CharsFrom(kPlainLetters, 1)); }
void EnterLongNumber(TStorm& s) { EnterNumber(s, s.Rng().Pick(kLongNumbers)); }
void EnterShortNumber(TStorm& s) { EnterNumber(s, s.Rng().Pick(kShortNumbers)); }

// During a run stops are rare enough that some long rows run to their end.
// clang-format off
const TAction kActions[] = {
    // name                  what it does                                    idle help  run
    {"type digits",          TypeDigits,                                     140,  20, 110},
    {"type characters",      TypeCharacters,                                  30,  10,  30},
    {"enter a long number",  EnterLongNumber,                                 70,   0,  20},
    {"enter a short number", EnterShortNumber,                                40,   0,  15},
    {"paste",                Paste,                                           60,   5,  45},
    {"click an entry field", ClickEntryField,                                 50,  10,  40},
    {"editing key",          [](TStorm& s) { s.PressOneOf(kEditingKeys); },   50,  10,  40},
    {"control key",          [](TStorm& s) { s.PressOneOf(kControlKeys); },   15,   5,  15},
    {"enter key",            [](TStorm& s) { s.PressOneOf(kEnterKeys); },     50,  10,  40},
    {"tab key",              [](TStorm& s) { s.PressOneOf(kTabKeys); },       35,  10,  30},
    {"Space",                [](TStorm& s) { s.PressOneOf(kSpace); },         15,   5,  15},
    {"Escape",               [](TStorm& s) { s.PressOneOf(kEscape); },        15, 250,  10},
    {"arrow key",            [](TStorm& s) { s.PressOneOf(kArrowKeys); },     10,   5,  10},
    {"click a reset button", ClickResetButton,                                35,  10,  50},
    {"click stop",           [](TStorm&) { ClickOn(Form1->BitBtn2); },        25,  10,  35},
    {"Alt+S",                [](TStorm& s) { s.PressOneOf(kAltS); },          15,   5,  20},
    {"click fact/ggd",       [](TStorm&) { ClickOn(Form1->BitBtn3); },       100,  10,  40},
    {"Alt+F",                [](TStorm& s) { s.PressOneOf(kAltF); },          35,  10,  20},
    {"click help",           [](TStorm&) { ClickOn(Form1->BitBtn4); },        20,  10,  15},
    {"Alt+H",                [](TStorm& s) { s.PressOneOf(kAltH); },          15,   5,  15},
    {"plain letter",         TypePlainLetter,                                 30,  10,  40},
    {"other Alt key",        [](TStorm& s) { s.PressOneOf(kOtherAltKeys); },  10,   5,  10},
    {"click logo",           [](TStorm&) { ClickOn(Form1->Image1); },          5,   5,   5},
    {"click help text",      [](TStorm&) { ClickOn(helpform->Memo1); },        0,  30,   0},
    {"close help window",    CloseHelpWindow,                                  0, 120,   0},
    {"close main window",    CloseMainWindow,                                  1,   2,   1},
};
// clang-format on

TStorm::TStorm(std::uint64_t seed, int target)
    : seed_(seed),
      target_(target),
      rng_(seed),
      watch_(figures_, [this](const QString& what) { Break(what); }) {
  injector_.setInterval(0);
  QObject::connect(&injector_, &QTimer::timeout, [this] { Inject(); });
}

void TStorm::Run() {
  std::printf("storm: seed %llu, %d actions (replay with QUENDRIL_STORM_SEED=%llu)\n",
              static_cast<unsigned long long>(seed_), target_,
              static_cast<unsigned long long>(seed_));
  std::fflush(stdout);
  OpenWindows();
  watch_.Install();
  QElapsedTimer clock;
  clock.start();
  while (figures_.actions < target_) {
    // Between inputs the event loop handles whatever is pending, as it does for a user.
    QCoreApplication::processEvents();
    injector_.start();
    Act(helpform->isVisible() ? TContext::HelpUp : TContext::Idle);
    injector_.stop();
    QCoreApplication::processEvents();
    if (!watch_.CheckIdle()) {
      CloseWindows();
      OpenWindows();
      watch_.Install();
    }
  }
  seconds_ = static_cast<double>(clock.elapsed()) / 1000.0;
  CloseWindows();
}

void TStorm::Act(TContext context) {
  const TAction& chosen =
      rng_.PickWeighted(kActions, [context](const TAction& a) { return a.Weight(context); });
  context_ = context;
  ++figures_.actions;
  if (context == TContext::Run) ++figures_.runActions;
  watch_.SetImagePrefix(
      QDir::temp().filePath(QStringLiteral("storm-%1-%2").arg(seed_).arg(figures_.actions)));
  current_ = QStringLiteral("#%1 %2: ")
                 .arg(figures_.actions)
                 .arg(context == TContext::Run      ? QStringLiteral("run")
                      : context == TContext::HelpUp ? QStringLiteral("help up")
                                                    : QStringLiteral("idle"));
  if (context == TContext::Run) Note(QStringLiteral("(row %1) ").arg(Letter(watch_.RunningRow())));
  Note(QString::fromLatin1(chosen.name));
  chosen.act(*this);
  recent_.push_back(current_);
  if (recent_.size() > kRecentActions) recent_.pop_front();
}

// Fires at every pass of the event loop while an action is under way: inside the factoriser's
// pumps during a run, and inside the error box's own loop.
void TStorm::Inject() {
  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
    AnswerErrorBox(box);
    return;
  }
  // The command's own bookkeeping, not Busy, tells that a run is under way, so that a Busy gone
  // wrong shows up in the checks. A command whose error box came up is over.
  if (!watch_.InCommand() || watch_.ErrorBoxCame()) return;
  watch_.NoteRunningRow();
  if (figures_.actions >= target_) {
    // The storm is over: stop each remaining row at its first pump.
    if (Running == 1) Form1->BitBtn2->click();
    return;
  }
  const int burst = 1 + rng_.Below(3);
  for (int i = 0; i < burst && figures_.actions < target_; ++i) {
    Act(TContext::Run);
    watch_.CheckRun();
  }
}

// The error box is checked, sometimes clicked past, and answered with OK, Enter or Escape.
void TStorm::AnswerErrorBox(QMessageBox* box) {
  watch_.CheckErrorBox(*box);
  if (rng_.Chance(30)) {
    // The box holds the other windows: a click on "fact/ggd" does nothing.
    const int commands = figures_.commands;
    ClickOn(Form1->BitBtn3);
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
