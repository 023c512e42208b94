// The main window's controls: their places, texts, fonts, colours and tab order.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "application.h"
#include "fonts.h"
#include "logo.h"
#include "palette.h"
#include "rows.h"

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

}  // namespace

void TForm1::SetWindowLook() {
  SetFontAndColor(this, MakeFont("Arial", 13), clWindowText);
  SetBackground(this, clBtnFace);
  KeepLookWhenDisabled(this);
}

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
    edits[i]->SetMaxLength(kMaxDigits);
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
  Image1->SetPicture(ProgramPicture(QStringLiteral(":/logo.png")));
  Image1->DrawScaled = DrawLogo;
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(QStringLiteral("naar website"));

  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);
  setTabOrder(Edit4, BitBtn2);
  setTabOrder(BitBtn2, BitBtn3);
  setTabOrder(BitBtn3, BitBtn4);

  // The focus starts in the first entry field, as if reached by the keyboard.
  FocusByKeyboard(Edit1);
}
