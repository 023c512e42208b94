// The main window's controls and handlers: where the buttons and keys drive the engine.
#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "application.h"
#include "convert.h"
#include "factorize.h"
#include "fonts.h"
#include "gcd.h"
#include "helpunit.h"
#include "paintfactors.h"
#include "palette.h"
#include "rows.h"
#include "settings.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int kMaxDigits = 18;

template <typename W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(left, top, width, height);
  return w;
}

// Gives w its own font and text colour; the colour serves every role a control draws text with.
void SetFontAndColor(QWidget* w, const QFont& font, const QColor& color) {
  w->setFont(font);
  QPalette p = w->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(role, color);
  w->setPalette(p);
}

void SetBackground(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, color);
  p.setColor(QPalette::Button, color);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Makes the disabled look of w and its children that of the enabled window: while the help
// window holds the main window disabled, the main window takes no input but keeps its colours.
void KeepLookWhenDisabled(QWidget* w) {
  QPalette p = w->palette();
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    p.setColor(QPalette::Disabled, r, p.color(QPalette::Active, r));
  }
  w->setPalette(p);
}

// The character a key press types, as the key preview sees it: control characters for Enter (13,
// or 10 with Ctrl), backspace (8, or 127 with Ctrl), Escape (27) and Ctrl plus a letter (1 to 26),
// the key's text otherwise. Tab and keys that type nothing (arrows, Home, Delete, Insert, function
// keys) give none, and keep their effect in the focused control.
std::optional<QString> TypedText(const QKeyEvent& key) {
  const bool ctrl = key.modifiers() & Qt::ControlModifier;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QString(QChar(ctrl ? 10 : 13));
    case Qt::Key_Backspace:
      return QString(QChar(ctrl ? 127 : 8));
    case Qt::Key_Escape:
      return QString(QChar(27));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return std::nullopt;
    default:
      break;
  }
  if (ctrl && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
    return QString(QChar(key.key() - Qt::Key_A + 1));
  if (ctrl && key.key() >= Qt::Key_Space && key.key() <= Qt::Key_ydiaeresis) {
    // Ctrl with a digit or a sign types nothing a field could take; 31 stands for it.
    return QString(QChar(31));
  }
  if (key.text().isEmpty()) return std::nullopt;
  return key.text();
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quendril"));
  setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
  resize(kClientWidth, kClientHeight);
  SetFontAndColor(this, MakeFont("Arial", 13), clWindowText);
  SetBackground(this, clBtnFace);
  KeepLookWhenDisabled(this);

  BuildControls();
  host_ = std::make_unique<TWindowHost>(*msgText, *GroupBox2, *StaticText1);
  FormCreate();

  // Centred on the whole desktop by the outer size, never off its top or left edge.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->virtualGeometry();
    move(desktop.left() + std::max(0, (desktop.width() - kOuterWidth) / 2),
         desktop.top() + std::max(0, (desktop.height() - kOuterHeight) / 2));
  }
  qApp->installEventFilter(this);
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::BuildControls() {
  const QFont frameFont = MakeFont("MS Sans Serif", 15);
  const QFont letterFont = MakeFont("Arial", 15);
  const QFont editFont = MakeFont("Courier", 16);
  const QFont stripFont = MakeFont("Courier", 15, true);
  const QFont buttonFont = MakeFont("Arial", 15, true);

  GroupBox1 = Place<TGroupBox>(this, "GroupBox1", 7, 15, 498, 284);
  GroupBox1->setTitle(QStringLiteral("getallen"));
  SetFontAndColor(GroupBox1, frameFont, clNavy);

  // The rows repeat every 65 pixels.
  TEdit* edits[kRowCount];
  QLabel* letters[kRowCount];
  TPaintBox* strips[kRowCount];
  QToolButton* resets[kRowCount];
  static const char* const kEditNames[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
  static const char* const kLetterNames[] = {"StaticText2", "StaticText3", "StaticText4",
                                             "StaticText5"};
  static const char* const kStripNames[] = {"PaintBox1", "PaintBox2", "PaintBox3", "PaintBox4"};
  static const char* const kResetNames[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3",
                                            "SpeedButton4"};
  static const int kLetterWidths[] = {13, 14, 15, 15};
  for (int i = 0; i < kRowCount; ++i) {
    const int dy = 65 * i;
    letters[i] = Place<QLabel>(GroupBox1, kLetterNames[i], 13, 33 + dy, kLetterWidths[i], 21);
    letters[i]->setText(QString(QChar(RowLetter(static_cast<std::uint8_t>(i + 1)))));
    letters[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetFontAndColor(letters[i], letterFont, clNavy);

    edits[i] = Place<TEdit>(GroupBox1, kEditNames[i], 39, 24 + dy, 215, 23);
    edits[i]->setMaxLength(kMaxDigits);
    SetFontAndColor(edits[i], editFont, clBlack);

    resets[i] = Place<QToolButton>(GroupBox1, kResetNames[i], 260, 26 + dy, 19, 23);
    resets[i]->setText(QStringLiteral("R"));
    resets[i]->setFocusPolicy(Qt::NoFocus);
    SetFontAndColor(resets[i], editFont, clRed);

    strips[i] = Place<TPaintBox>(GroupBox1, kStripNames[i], 39, 54 + dy, 442, 26);
    SetFontAndColor(strips[i], stripFont, clBlack);
  }
  Edit1 = edits[0];
  Edit2 = edits[1];
  Edit3 = edits[2];
  Edit4 = edits[3];
  StaticText2 = letters[0];
  StaticText3 = letters[1];
  StaticText4 = letters[2];
  StaticText5 = letters[3];
  PaintBox1 = strips[0];
  PaintBox2 = strips[1];
  PaintBox3 = strips[2];
  PaintBox4 = strips[3];
  SpeedButton1 = resets[0];
  SpeedButton2 = resets[1];
  SpeedButton3 = resets[2];
  SpeedButton4 = resets[3];

  GroupBox2 = Place<TGroupBox>(this, "GroupBox2", 7, 306, 228, 65);
  GroupBox2->setTitle(QStringLiteral("ggd"));
  SetFontAndColor(GroupBox2, frameFont, clBlue);

  StaticText1 = Place<QLabel>(GroupBox2, "StaticText1", 7, 26, 208, 27);
  StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  StaticText1->setLineWidth(1);
  StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetFontAndColor(StaticText1, MakeFont("Courier", 16, true), clBlack);
  SetBackground(StaticText1, clInfoBk);

  msgText = Place<QLabel>(this, "msgText", 13, 390, 492, 20);
  msgText->setText(QStringLiteral("voer getallen in"));
  msgText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetFontAndColor(msgText, MakeFont("Arial", 16, true), clBlack);

  GroupBox3 = Place<TGroupBox>(this, "GroupBox3", 241, 306, 264, 65);
  GroupBox3->setTitle(QStringLiteral("knoppen"));
  SetFontAndColor(GroupBox3, frameFont, clPurple);

  struct TButtonSpec {
    QPushButton** field;
    const char* name;
    int left, width;
    const char* text;
    QColor color;
  };
  const TButtonSpec buttons[] = {
      {&BitBtn2, "BitBtn2", 7, 82, "&stop", clRed},
      {&BitBtn3, "BitBtn3", 99, 78, "&fact/ggd", clBlue},
      {&BitBtn4, "BitBtn4", 184, 73, "&help", clGreen},
  };
  for (const TButtonSpec& b : buttons) {
    QPushButton* button = Place<QPushButton>(GroupBox3, b.name, b.left, 20, b.width, 33);
    button->setText(QString::fromLatin1(b.text));
    // The key preview presses the buttons for their accelerators, at once and also during a
    // run; the shortcut Qt would add for the "&" must not press them a second time.
    button->setShortcut(QKeySequence());
    SetFontAndColor(button, buttonFont, b.color);
    *b.field = button;
  }

  Image1 = Place<TImage>(this, "Image1", 416, 464, 79, 19);
  Image1->SetPicture(QPixmap(QStringLiteral(":/logo.png")));
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(QStringLiteral("naar website"));

  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);
  setTabOrder(Edit4, BitBtn2);
  setTabOrder(BitBtn2, BitBtn3);
  setTabOrder(BitBtn3, BitBtn4);

  PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
  PaintBox2->OnPaint = [this] { PaintBox2Paint(); };
  PaintBox3->OnPaint = [this] { PaintBox3Paint(); };
  PaintBox4->OnPaint = [this] { PaintBox4Paint(); };
  connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
  Image1->OnClick = [this] { Image1Click(); };

  // The focus starts in the first entry field, as if reached by the keyboard.
  Edit1->setFocus(Qt::TabFocusReason);
}

void TForm1::FormCreate() {
  BindRows(*host_, {Edit1, Edit2, Edit3, Edit4}, {PaintBox1, PaintBox2, PaintBox3, PaintBox4});
}

// ---- Commands ----------------------------------------------------------------------------------

void TForm1::BitBtn3Click() {
  if (Busy == 1) return;
  Busy = 1;
  try {
    for (std::uint8_t row = 1; row <= kRowCount; ++row) {
      Factorize(row);
      PaintFactors(row);
    }
    ComputeGcd();
  } catch (const TConversionError& error) {
    // A text the conversion rejects (only a paste can make one) ends the command at its row. No
    // error may leave a Qt handler, so the box the event loop would show comes up here, with
    // the command already over.
    Busy = 0;
    ShowErrorBox(QString::fromUtf8(error.what()));
  }
  Busy = 0;
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}

void TForm1::BitBtn2Click() {
  if (Running == 1) {
    // Arrived through the factoriser's pump: it gives up the row when the pump returns.
    Running = 0;
    return;
  }
  for (std::uint8_t row = 1; row <= kRowCount; ++row) {
    ClearRow(row);
    Rows[row].Edit->SetText("");
  }
  host_->SetStatus("supply numbers");
  host_->SetGcdResult("");
  Edit1->setFocus(Qt::TabFocusReason);
}

void TForm1::SpeedButton1Click() { ClearRow(1); }
void TForm1::SpeedButton2Click() { ClearRow(2); }
void TForm1::SpeedButton3Click() { ClearRow(3); }
void TForm1::SpeedButton4Click() { ClearRow(4); }

void TForm1::BitBtn4Click() {
  if (Busy == 0 && helpform != nullptr) helpform->show();
}

void TForm1::Image1Click() {
  // The address is the program's own setting, never anything typed; the outcome is not looked at.
  QDesktopServices::openUrl(QUrl(QString::fromUtf8(kProjectWebAddress.data(),
                                                   static_cast<qsizetype>(kProjectWebAddress.size()))));
}

void TForm1::PaintBox1Paint() { PaintFactors(1); }
void TForm1::PaintBox2Paint() { PaintFactors(2); }
void TForm1::PaintBox3Paint() { PaintFactors(3); }
void TForm1::PaintBox4Paint() { PaintFactors(4); }

void TForm1::closeEvent(QCloseEvent* event) {
  if (Busy == 1) {
    // The factor command is running inside a pump: the window stays and works until it returns.
    event->ignore();
    closeRequested_ = true;
    return;
  }
  // Closing the main window ends the program, even should the help window be up.
  if (helpform != nullptr) helpform->hide();
  event->accept();
}

// ---- Keyboard ----------------------------------------------------------------------------------

void TForm1::FormKeyPress(QObject* Sender, char16_t& Key) {
  if (EntryField(Sender) == nullptr) return;
  const bool digit = Key >= u'0' && Key <= u'9';
  if (!(Key == 8 || Key == 13 || digit)) Key = 0;
}

void TForm1::Edit1KeyPress(QObject* Sender, char16_t& Key) {
  if (Key != 13) return;
  if (Sender == Edit1)
    Edit2->setFocus(Qt::TabFocusReason);
  else if (Sender == Edit2)
    Edit3->setFocus(Qt::TabFocusReason);
  else if (Sender == Edit3)
    Edit4->setFocus(Qt::TabFocusReason);
  else if (Sender == Edit4)
    BitBtn3->setFocus(Qt::TabFocusReason);
}

void TForm1::Edit1KeyUp(QObject* Sender, int, Qt::KeyboardModifiers) {
  TEdit* edit = EntryField(Sender);
  if (edit != nullptr && edit->text() == QLatin1String("0")) edit->SetText("");
}

TEdit* TForm1::EntryField(QObject* receiver) const {
  for (TEdit* edit : {Edit1, Edit2, Edit3, Edit4})
    if (receiver == edit) return edit;
  return nullptr;
}

QPushButton* TForm1::CommandButton(QObject* receiver) const {
  for (QPushButton* button : {BitBtn2, BitBtn3, BitBtn4})
    if (receiver == button) return button;
  return nullptr;
}

QPushButton* TForm1::AcceleratorButton(QChar letter) const {
  for (QPushButton* button : {BitBtn2, BitBtn3, BitBtn4}) {
    const QString text = button->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < text.size() &&
        text.at(amp + 1).toLower() == letter.toLower())
      return button;
  }
  return nullptr;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  // On the window-system path a key comes first to the window object, then to the focused
  // widget; only the second is ours.
  if (!watched->isWidgetType()) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  if (receiver->window() != this) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);

  if (type == QEvent::KeyRelease) {
    // A held key repeats its release; only the real one counts.
    if (EntryField(receiver) != nullptr && !key.isAutoRepeat())
      Edit1KeyUp(receiver, key.key(), key.modifiers());
    return false;
  }
  return PreviewKeyPress(receiver, key);
}

// Answers true when the key is used up here and must not reach receiver.
bool TForm1::PreviewKeyPress(QWidget* receiver, const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;

  // Alt plus a letter is an accelerator, from any control, and never typed into a field.
  if (alt && !ctrl) {
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
      if (QPushButton* button = AcceleratorButton(QChar(key.key()))) {
        button->click();
        return true;
      }
    }
    return EntryField(receiver) != nullptr && !key.text().isEmpty();
  }

  if (const std::optional<QString> typed = TypedText(key)) {
    for (QChar c : *typed) {
      char16_t ch = c.unicode();
      FormKeyPress(receiver, ch);
      if (ch == 0) return true;
      if (EntryField(receiver) != nullptr) {
        Edit1KeyPress(receiver, ch);
        if (ch == 0) return true;
      }
    }
  }

  QPushButton* focused = CommandButton(receiver);
  if (focused == nullptr) return false;
  const int k = key.key();
  if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
      !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    focused->click();
    return true;
  }
  if (ctrl) return false;
  if (key.text().size() == 1 && key.text().at(0).isLetter()) {
    if (QPushButton* button = AcceleratorButton(key.text().at(0))) {
      button->click();
      return true;
    }
  }
  // The arrow keys go round the three command buttons.
  if (k == Qt::Key_Left || k == Qt::Key_Up || k == Qt::Key_Right || k == Qt::Key_Down) {
    QPushButton* order[] = {BitBtn2, BitBtn3, BitBtn4};
    const int at = static_cast<int>(std::find(order, order + 3, focused) - order);
    const int step = (k == Qt::Key_Left || k == Qt::Key_Up) ? 2 : 1;
    order[(at + step) % 3]->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}
