// The main window's controls: their places, texts, fonts, colours and tab order.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "fonts.h"
#include "logo.h"
#include "palette.h"
#include "programicon.h"
#include "rows.h"

namespace {

// Lays out the main window at fixed pixel places and gives its controls their fonts, colours and
// Tab order. The form's constructor calls SetWindowLook first, so that the controls inherit the
// window's font and palette, then BuildControls, which fills both the named members and the
// per-row tables. WireHandlers, the window host and the row binding use those pointers and so must
// come after.
constexpr int kMaxDigits = 18;

// The parent owns the new widget and deletes it, so callers keep a plain pointer. left and top
// count from the parent's corner, not the window's.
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
  // Starting from the widget's present palette keeps what earlier calls set, so this and
  // SetBackground can be used on one widget in turn.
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
  // Without this a child widget does not fill its own background, and the Window colour would not
  // show.
  w->setAutoFillBackground(true);
}

// Makes the disabled look of w and its children that of the enabled window: while the help
// window holds the main window disabled, the main window takes no input but keeps its colours.
void KeepLookWhenDisabled(QWidget* w) {
  QPalette p = w->palette();
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    // Only the Disabled group is written, so the Active colours being read stay as they were.
    p.setColor(QPalette::Disabled, r, p.color(QPalette::Active, r));
  }
  w->setPalette(p);
}

}  // namespace

void TForm1::SetWindowLook() {
  SetFontAndColor(this, MakeFont("Arial", 13), clWindowText);
  SetBackground(this, clBtnFace);
  // Comes last because it copies the colours the two calls above have set.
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
  static const char* const kEditNames[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
  // Row 1 starts at StaticText2, since StaticText1 is the result label in GroupBox2.
  static const char* const kLetterNames[] = {"StaticText2", "StaticText3", "StaticText4",
                                             "StaticText5"};
  static const char* const kStripNames[] = {"PaintBox1", "PaintBox2", "PaintBox3", "PaintBox4"};
  static const char* const kResetNames[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3",
                                            "SpeedButton4"};
  static const int kLetterWidths[] = {13, 14, 15, 15};
  for (int row = 1; row <= kRowCount; ++row) {
    const int i = row - 1;
    // Row 1 gives 0 and row 4 gives 195, so the last strip spans 249 to 275, inside the frame's
    // height of 284.
    const int dy = 65 * i;
    QLabel* letter = Place<QLabel>(GroupBox1, kLetterNames[i], 13, 33 + dy, kLetterWidths[i], 21);
    letter->setText(QString(QChar(RowLetter(static_cast<std::uint8_t>(row)))));
    letter->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetFontAndColor(letter, letterFont, clNavy);
    rowLabels_[row] = letter;

    TEdit* edit = Place<TEdit>(GroupBox1, kEditNames[i], 39, 24 + dy, 215, 23);
    // The largest entry, eighteen nines, stays below 2^63 (about 9.22 * 10^18).
    edit->SetMaxLength(kMaxDigits);
    SetFontAndColor(edit, editFont, clBlack);
    rowEdits_[row] = edit;

    QToolButton* reset = Place<QToolButton>(GroupBox1, kResetNames[i], 260, 26 + dy, 19, 23);
    reset->setText(QStringLiteral("R"));
    // Clicking a reset button leaves the focus where it was, and Tab passes the button by.
    reset->setFocusPolicy(Qt::NoFocus);
    SetFontAndColor(reset, editFont, clRed);
    rowResets_[row] = reset;

    // Made without Place, because the strip's constructor also takes its row number.
    auto* strip = new TRowStrip(GroupBox1, static_cast<std::uint8_t>(row));
    strip->setObjectName(QLatin1String(kStripNames[i]));
    strip->setGeometry(39, 54 + dy, 442, 26);
    SetFontAndColor(strip, stripFont, clBlack);
    rowStrips_[row] = strip;
  }
  // The named members point to the same widgets as the row tables; WireHandlers connects through
  // these names.
  Edit1 = RowEdit(1);
  Edit2 = RowEdit(2);
  Edit3 = RowEdit(3);
  Edit4 = RowEdit(4);
  StaticText2 = RowLabel(1);
  StaticText3 = RowLabel(2);
  StaticText4 = RowLabel(3);
  StaticText5 = RowLabel(4);
  PaintBox1 = RowStrip(1);
  PaintBox2 = RowStrip(2);
  PaintBox3 = RowStrip(3);
  PaintBox4 = RowStrip(4);
  SpeedButton1 = RowReset(1);
  SpeedButton2 = RowReset(2);
  SpeedButton3 = RowReset(3);
  SpeedButton4 = RowReset(4);

  GroupBox2 = Place<TGroupBox>(this, "GroupBox2", 7, 306, 228, 65);
  // A starting title only: the host's SetGcdCaption replaces it.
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
    // Address of the form's member that receives the new button.
    QPushButton** field;
    const char* name;
    int left, width;
    const char* text;
    QColor color;
  };
  // Left plus width ends at 89, 177 and 257, so the buttons do not overlap and fit the frame's
  // 264.
  const TButtonSpec buttons[] = {
      {&BitBtn2, "BitBtn2", 7, 82, "&stop", clRed},
      {&BitBtn3, "BitBtn3", 99, 78, "&fact/ggd", clBlue},
      {&BitBtn4, "BitBtn4", 184, 73, "&help", clGreen},
  };
  for (const TButtonSpec& b : buttons) {
    QPushButton* button = Place<QPushButton>(GroupBox3, b.name, b.left, 20, b.width, 33);
    // Must precede setShortcut, as setText itself derives a shortcut from the "&" letter.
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

  // Each call puts its second widget right after its first, so the chain is built from front to
  // back.
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);
  setTabOrder(Edit4, BitBtn2);
  setTabOrder(BitBtn2, BitBtn3);
  setTabOrder(BitBtn3, BitBtn4);

  // The focus starts in the first entry field, as if reached by the keyboard.
  FocusByKeyboard(Edit1);
}
