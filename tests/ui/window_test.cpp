// The main window as it opens: its controls' places, texts, fonts and colours, and its start state.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <cmath>

#include "fonts.h"
#include "palette.h"
#include "window_fixture.h"

namespace {

// The text a control shows, whatever its kind.
QString TextOf(QWidget* w) {
  // The kinds are tried one after another. A widget of any other kind gives an empty text, which
  // layout() compares with its "" and appearance() takes to mean that there is no ink to look for.
  if (auto* box = qobject_cast<TGroupBox*>(w)) return box->title();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  return QString();
}

// True when image holds a pixel within a small distance of color: where text of that colour
// was really drawn, its strokes carry the colour itself.
bool HasInk(const QImage& image, const QColor& color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Distance is the sum of the three channel differences: 16 off in each gives 48 and passes,
      // 17 off in each gives 51 and does not. The margin takes in strokes blended slightly with
      // their ground.
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
              std::abs(c.blue() - color.blue()) <=
          48)
        return true;
    }
  return false;
}

// The relative luminance of c, as contrast ratios for text are worked out.
double Luminance(const QColor& c) {
  // Turns an 8-bit channel into linear light. Values up to 10 (10 / 255 = 0.0392) take the
  // straight part of the curve, higher ones the power; 255 gives 1, and as the three weights add
  // up to 1, white has luminance 1.
  auto channel = [](int v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The contrast between the ground of area (its commonest colour) and the ink that differs most
// from it: 1 for no ink at all, 21 for black on white.
double TextContrast(const QImage& area) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) ++counts[area.pixel(x, y)];
  QRgb ground = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) {
      most = it.value();
      ground = it.key();
    }
  const double g = Luminance(QColor(ground));
  double best = 1.0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const double l = Luminance(QColor(it.key()));
    // The lighter of the two goes on top, so the ratio is never below 1, whether the text is
    // darker or lighter than its ground. Black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    best = std::max(best, (std::max(l, g) + 0.05) / (std::min(l, g) + 0.05));
  }
  return best;
}

// A dark desktop colour scheme (light text on dark grounds), as the desktop hands it to the
// program before its start-up sets anything; the scheme the machine had is put back afterwards.
class TDarkDesktop {
 public:
  // Saves the application palette in force at construction. The object must exist before
  // SetUpApplication() is run again, or that call would not meet the dark scheme.
  TDarkDesktop() : before_(QApplication::palette()) {
    const QColor text(252, 252, 252);
    // The arguments go by position: window text, button, light, dark, mid, text, bright text,
    // base, window. The roles set below have no place in this constructor.
    QPalette dark(text, QColor(49, 54, 59), QColor(71, 78, 85), QColor(30, 33, 36),
                  QColor(40, 44, 48), text, Qt::white, QColor(27, 30, 32), QColor(42, 46, 50));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::ToolTipBase, QColor(49, 54, 59));
    dark.setColor(QPalette::ToolTipText, text);
    QApplication::setPalette(dark);
  }
  ~TDarkDesktop() { QApplication::setPalette(before_); }

 private:
  QPalette before_;
};

}  // namespace

// Each _data function fills the table for the test it is named after, which runs once per row with
// init() and cleanup() round it, so no row sees another's windows.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { OpenWindows(); }
  void cleanup() { CloseWindows(); }

  void startState();
  void layout_data();
  void layout();
  void appearance_data();
  void appearance();
  void placesKeptOnResize();
  void centredOnDesktop();
  void logoGroundShowsThrough();
  void disabledWindowKeepsItsLook();
  void readableUnderADarkDesktopScheme_data();
  void readableUnderADarkDesktopScheme();
  void title_data();
  void title();
  void errorText_data();
  void errorText();
  void errorTextShown_data();
  void errorTextShown();
};

void WindowTest::startState() {
  QCOMPARE(Form1->windowTitle(), QStringLiteral("Quendril"));
  QCOMPARE(Form1->size(), QSize(TForm1::kClientWidth, TForm1::kClientHeight));
  QVERIFY(!helpform->isVisible());
  // Holds because OpenWindows() waits until the window is active; an inactive application has no
  // focus widget.
  QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
  QCOMPARE(Form1->msgText->text(), QStringLiteral("voer getallen in"));
  QCOMPARE(Form1->GroupBox2->title(), QStringLiteral("ggd"));
  QCOMPARE(Form1->StaticText1->text(), QString());
  QCOMPARE(Busy, 0);
  QCOMPARE(Running, 0);
  for (int row = 1; row <= kRowCount; ++row) {
    QCOMPARE(EditOf(row)->text(), QString());
    QCOMPARE(EditOf(row)->MaxLength(), 18);
    // grab() has the strip painted afresh into an image, while OnScreen() reads what was painted
    // already; a strip has to be blank in both.
    QVERIFY(Uniform(StripOf(row)->grab().toImage()));
    QVERIFY(Uniform(OnScreen(StripOf(row))));
    for (int slot = 1; slot <= kSlotCount; ++slot) QCOMPARE(Rows[row].Exponent[slot], 0);
    // The row table must point at the very widgets that RowEdit() and RowStrip() give. The casts
    // bring both sides to one pointer type, as QCOMPARE needs.
    QCOMPARE(Rows[row].Edit, static_cast<TEntryField*>(EditOf(row)));
    QCOMPARE(Rows[row].PaintBox, static_cast<TFactorStrip*>(StripOf(row)));
  }
}

// The row name is the object name layout() looks the control up by, so the two must change
// together. Places are relative to the parent. The four entry rows lie 65 pixels apart: Edit1 to
// Edit4 at 24, 89, 154 and 219, each strip 30 below its field.
void WindowTest::layout_data() {
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");

  QTest::newRow("GroupBox1") << "Form1" << QRect(7, 15, 498, 284) << "getallen";
  QTest::newRow("StaticText2") << "GroupBox1" << QRect(13, 33, 13, 21) << "A";
  QTest::newRow("StaticText3") << "GroupBox1" << QRect(13, 98, 14, 21) << "B";
  QTest::newRow("StaticText4") << "GroupBox1" << QRect(13, 163, 15, 21) << "C";
  QTest::newRow("StaticText5") << "GroupBox1" << QRect(13, 228, 15, 21) << "D";
  QTest::newRow("Edit1") << "GroupBox1" << QRect(39, 24, 215, 23) << "";
  QTest::newRow("Edit2") << "GroupBox1" << QRect(39, 89, 215, 23) << "";
  QTest::newRow("Edit3") << "GroupBox1" << QRect(39, 154, 215, 23) << "";
  QTest::newRow("Edit4") << "GroupBox1" << QRect(39, 219, 215, 23) << "";
  QTest::newRow("SpeedButton1") << "GroupBox1" << QRect(260, 26, 19, 23) << "R";
  QTest::newRow("SpeedButton2") << "GroupBox1" << QRect(260, 91, 19, 23) << "R";
  QTest::newRow("SpeedButton3") << "GroupBox1" << QRect(260, 156, 19, 23) << "R";
  QTest::newRow("SpeedButton4") << "GroupBox1" << QRect(260, 221, 19, 23) << "R";
  QTest::newRow("PaintBox1") << "GroupBox1" << QRect(39, 54, 442, 26) << "";
  QTest::newRow("PaintBox2") << "GroupBox1" << QRect(39, 119, 442, 26) << "";
  QTest::newRow("PaintBox3") << "GroupBox1" << QRect(39, 184, 442, 26) << "";
  QTest::newRow("PaintBox4") << "GroupBox1" << QRect(39, 249, 442, 26) << "";
  QTest::newRow("GroupBox2") << "Form1" << QRect(7, 306, 228, 65) << "ggd";
  QTest::newRow("StaticText1") << "GroupBox2" << QRect(7, 26, 208, 27) << "";
  QTest::newRow("msgText") << "Form1" << QRect(13, 390, 492, 20) << "voer getallen in";
  QTest::newRow("GroupBox3") << "Form1" << QRect(241, 306, 264, 65) << "knoppen";
  QTest::newRow("BitBtn2") << "GroupBox3" << QRect(7, 20, 82, 33) << "&stop";
  QTest::newRow("BitBtn3") << "GroupBox3" << QRect(99, 20, 78, 33) << "&fact/ggd";
  QTest::newRow("BitBtn4") << "GroupBox3" << QRect(184, 20, 73, 33) << "&help";
  QTest::newRow("Image1") << "Form1" << QRect(416, 464, 79, 19) << "";
}

void WindowTest::layout() {
  QFETCH(QString, parent);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  auto* w = Form1->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(w != nullptr);
  QVERIFY(w->isVisible());
  QCOMPARE(w->parentWidget()->objectName(), parent);
  QCOMPARE(w->geometry(), geometry);
  QCOMPARE(TextOf(w), text);
}

// The height is in pixels. Of the controls repeated per row, the first and the last stand for the
// four.
void WindowTest::appearance_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QColor>("color");

  QTest::newRow("GroupBox1") << "MS Sans Serif" << 15 << false << clNavy;
  QTest::newRow("StaticText2") << "Arial" << 15 << false << clNavy;
  QTest::newRow("StaticText5") << "Arial" << 15 << false << clNavy;
  QTest::newRow("Edit1") << "Courier" << 16 << false << clBlack;
  QTest::newRow("Edit4") << "Courier" << 16 << false << clBlack;
  QTest::newRow("SpeedButton1") << "Courier" << 16 << false << clRed;
  QTest::newRow("SpeedButton4") << "Courier" << 16 << false << clRed;
  QTest::newRow("PaintBox1") << "Courier" << 15 << true << clBlack;
  QTest::newRow("PaintBox4") << "Courier" << 15 << true << clBlack;
  QTest::newRow("GroupBox2") << "MS Sans Serif" << 15 << false << clBlue;
  QTest::newRow("StaticText1") << "Courier" << 16 << true << clBlack;
  QTest::newRow("msgText") << "Arial" << 16 << true << clBlack;
  QTest::newRow("GroupBox3") << "MS Sans Serif" << 15 << false << clPurple;
  QTest::newRow("BitBtn2") << "Arial" << 15 << true << clRed;
  QTest::newRow("BitBtn3") << "Arial" << 15 << true << clBlue;
  QTest::newRow("BitBtn4") << "Arial" << 15 << true << clGreen;
}

void WindowTest::appearance() {
  QFETCH(QString, family);
  QFETCH(int, height);
  QFETCH(bool, bold);
  QFETCH(QColor, color);
  auto* w = Form1->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(w != nullptr);
  // The wanted families come from MakeFont() itself, so this checks that the control asks for that
  // font, not which font the machine finds for it.
  const QFont expected = MakeFont(family.toStdString(), height, bold);
  QCOMPARE(w->font().families(), expected.families());
  QCOMPARE(w->font().pixelSize(), height);
  QCOMPARE(w->font().bold(), bold);
  // Line edits take their text colour from the Text role; the other controls are checked by
  // WindowText. The role alone does not prove what is drawn, so a control with a text is also
  // searched for ink of that colour.
  const QPalette::ColorRole role =
      qobject_cast<QLineEdit*>(w) != nullptr ? QPalette::Text : QPalette::WindowText;
  QCOMPARE(w->palette().color(role), color);
  // A control with a text shows it in its colour.
  if (!TextOf(w).isEmpty()) QVERIFY(HasInk(w->grab().toImage(), color));
}

void WindowTest::placesKeptOnResize() {
  QList<QWidget*> controls = Form1->findChildren<QWidget*>();
  QList<QRect> before;
  for (QWidget* w : controls) before << w->geometry();
  // One size leaves room round the controls, and the other is smaller than GroupBox1, which
  // reaches to x = 505; in both the controls must neither move nor shrink.
  for (const QSize size : {QSize(900, 700), QSize(300, 200)}) {
    Form1->resize(size);
    QTRY_COMPARE(Form1->size(), size);
    for (qsizetype i = 0; i < controls.size(); ++i) QCOMPARE(controls[i]->geometry(), before[i]);
  }
}

void WindowTest::centredOnDesktop() {
  const QRect desktop = Form1->screen()->virtualGeometry();
  // Half of the spare room goes on the left and top. A desktop 100 pixels narrower than the window
  // would give -50, which is raised to 0 so that the top left corner stays on the desktop.
  const QPoint expected(desktop.left() + std::max(0, (desktop.width() - TForm1::kOuterWidth) / 2),
                        desktop.top() + std::max(0, (desktop.height() - TForm1::kOuterHeight) / 2));
  QCOMPARE(Form1->frameGeometry().topLeft(), expected);
}

void WindowTest::logoGroundShowsThrough() {
  // Grabbed from the form, not from Image1, so that the form's own ground is in the image wherever
  // the logo leaves it open.
  const QImage logo = Form1->grab(Form1->Image1->geometry()).toImage();
  const QImage picture = Form1->Image1->Picture().toImage();
  QCOMPARE(Form1->Image1->size(), QSize(79, 19));
  QCOMPARE(Form1->Image1->cursor().shape(), Qt::PointingHandCursor);
  QCOMPARE(Form1->Image1->toolTip(), QStringLiteral("naar website"));
  // On a scaled screen the logo is drawn from shapes instead (scale_test checks that drawing).
  const qreal ratio = logo.devicePixelRatio();
  if (ratio != 1.0) return;
  // The ground colour is not drawn: the window's colour takes its place ...
  auto shown = [&](int x, int y) { return logo.pixel(qFloor(x * ratio), qFloor(y * ratio)); };
  // (0, 18) is the bottom left pixel of the 19-pixel-high logo, the same corner whose colour in
  // the picture is taken as the ground colour below.
  QCOMPARE(QColor(shown(0, 18)), clBtnFace);
  int ground = 0, drawn = 0;
  const QRgb groundColor = picture.pixel(0, picture.height() - 1);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) == groundColor) {
        ++ground;
        QCOMPARE(QColor(shown(x, y)), clBtnFace);
      } else if (shown(x, y) == picture.pixel(x, y)) {
        // A pixel that is neither ground nor shown unchanged is counted nowhere, so the sum falls
        // short of width times height and the check after the loops fails.
        ++drawn;
      }
    }
  // ... and the rest of the picture is drawn as it is.
  QCOMPARE(ground + drawn, picture.width() * picture.height());
  QVERIFY(drawn > 0);
}

void WindowTest::disabledWindowKeepsItsLook() {
  // As while the help window is up: no input, but texts, fields and strips drawn as they were.
  // (The style still draws a disabled button's bevel and the focus frame its own way.)
  Form1->Edit1->setText(QStringLiteral("360"));
  Form1->Edit2->setText(QStringLiteral("84"));
  Form1->BitBtn3->click();
  const QList<QWidget*> controls = {Form1->StaticText1, Form1->StaticText2, Form1->msgText,
                                    Form1->Edit2,       Form1->PaintBox1,   Form1->PaintBox2,
                                    Form1->Image1};
  QList<QImage> enabled;
  for (QWidget* w : controls) enabled << w->grab().toImage();
  // Disabling the form disables its children too. The loop makes sure of that first, as a control
  // still enabled would match its earlier image without proving anything.
  Form1->setEnabled(false);
  for (qsizetype i = 0; i < controls.size(); ++i) {
    QVERIFY(!controls[i]->isEnabled());
    QVERIFY2(controls[i]->grab().toImage() == enabled[i], qPrintable(controls[i]->objectName()));
  }
}

void WindowTest::title_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");
  QTest::newRow("program as built") << "/usr/bin/Quendril" << "Quendril";
  QTest::newRow("capitals after the first go lower") << "/opt/QUENDRIL" << "Quendril";
  QTest::newRow("first letter kept as it is") << "/opt/quendril" << "quendril";
  QTest::newRow("cut at the first dot") << "/x/Quendril.bin.old" << "Quendril";
  // The directory has to go before the cut at the first dot: cutting first would leave "/a" here.
  QTest::newRow("dot in a directory name ignored") << "/a.b/Prog" << "Prog";
  QTest::newRow("no directory") << "QUENDRIL.EXE" << "Quendril";
}

void WindowTest::title() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(TitleFromProgramPath(path), title);
}

// The rows fix a rule by character code: a last character above the full stop (46) gets one added.
// The r of integer is 114 and / is 47, while ! is 33 and the full stop itself is not above 46.
void WindowTest::errorText_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");
  QTest::newRow("conversion error gets its full stop")
      << "'12a' is not a valid integer value" << "'12a' is not a valid integer value.";
  QTest::newRow("empty stays empty") << "" << "";
  QTest::newRow("full stop not doubled") << "done." << "done.";
  QTest::newRow("sign below the dot left alone") << "done!" << "done!";
  QTest::newRow("sign above the dot gets one") << "path/" << "path/.";
}

void WindowTest::errorText() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(ErrorBoxText(message), shown);
}

// The text is put only into line edits and labels; the button and the help text keep their own, so
// their rows leave it empty.
void WindowTest::readableUnderADarkDesktopScheme_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("text");
  QTest::newRow("entry field with the focus: white with black text") << "Edit1" << "360";
  QTest::newRow("entry field without the focus") << "Edit2" << "84";
  QTest::newRow("result field") << "StaticText1" << "12";
  QTest::newRow("status line") << "msgText" << "OK";
  QTest::newRow("command button") << "BitBtn3" << "";
  QTest::newRow("help text") << "Memo1" << "";
}

void WindowTest::readableUnderADarkDesktopScheme() {
  QFETCH(QString, control);
  QFETCH(QString, text);
  // The order matters: the windows from init() go first, then the dark palette is set, and
  // SetUpApplication() runs on top of it before new windows are built, as at a start on such a
  // desktop.
  CloseWindows();
  TDarkDesktop desktop;
  SetUpApplication();
  OpenWindows();
  QWidget* w = Form1->findChild<QWidget*>(control);
  // A name not found under the main window is looked for in the help window, which is hidden at
  // the start and has to be exposed before it has anything on screen to read.
  if (w == nullptr) {
    w = helpform->findChild<QWidget*>(control);
    helpform->show();
    QVERIFY(QTest::qWaitForWindowExposed(helpform, kWindowWaitMs));
  }
  QVERIFY(w != nullptr);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
  // Setting the text only queues a repaint; without running it OnScreen() would still show the old
  // contents.
  QCoreApplication::processEvents();
  const QImage shown = OnScreen(w);
  // Inside the control's frame, where its text is drawn on its ground.
  const int inset = qCeil(4 * shown.devicePixelRatio());
  const QImage inside = shown.copy(shown.rect().adjusted(inset, inset, -inset, -inset));
  const double contrast = TextContrast(inside);
  // 4.5:1 is the least contrast WCAG level AA asks for text of normal size.
  QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("contrast %1:1").arg(contrast, 0, 'f', 2)));
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    QCOMPARE(inside.pixelColor(inside.width() - 2, inside.height() / 2), QColor(Qt::white));
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::black));
  }
  // The windows are rebuilt, and cleanup() closes this new pair. desktop is destroyed after the
  // last line, so the saved palette comes back when these windows are already open.
  helpform->FormHide();
  CloseWindows();
  SetUpApplication();
  OpenWindows();
}

void WindowTest::errorTextShown_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  // U+202D forces left-to-right order and U+202C ends it. The row with Hebrew letters expects its
  // whole text between the two, so the letters appear in the order they are held.
  const QString lro(QChar(0x202D));
  const QString pdf(QChar(0x202C));
  QTest::newRow("plain text as it is") << "'12a' is wrong." << "'12a' is wrong.";
  QTest::newRow("fault 4: a direction override spelled out")
      << QStringLiteral("'\u202E123'") << "'<U+202E>123'";
  QTest::newRow("fault 4: a zero-width space spelled out")
      << QStringLiteral("'1\u200B2'") << "'1<U+200B>2'";
  // Joined on as a QChar, because a plain C string ends at its first zero byte. Codes are padded
  // to four hex digits, here 0000.
  QTest::newRow("a zero byte spelled out") << QStringLiteral("'1") + QChar(0) + "2'"
                                           << "'1<U+0000>2'";
  QTest::newRow("a line break spelled out") << "'1\n2'" << "'1<U+000A>2'";
  QTest::newRow("fault 4: right-to-left letters in held order")
      << QStringLiteral("'1\u05D0\u05D12'") << lro + QStringLiteral("'1\u05D0\u05D12'") + pdf;
  // Characters that draw nothing without being format characters, and marks with no base.
  for (const auto& [name, character, spelled] :
       std::initializer_list<std::tuple<const char*, QString, const char*>>{
           {"fault 4: a combining grapheme joiner spelled out", QStringLiteral("\u034F"),
            "<U+034F>"},
           {"fault 4: a variation selector spelled out", QStringLiteral("\uFE0F"), "<U+FE0F>"},
           {"fault 4: a Mongolian variation selector spelled out", QStringLiteral("\u180B"),
            "<U+180B>"},
           {"fault 4: a Khmer inherent vowel spelled out", QStringLiteral("\u17B4"), "<U+17B4>"},
           {"fault 4: a Hangul filler spelled out", QStringLiteral("\u115F"), "<U+115F>"},
           {"a soft hyphen spelled out", QStringLiteral("\u00AD"), "<U+00AD>"},
           {"fault 4: a variation selector outside the basic plane spelled out",
            QStringLiteral("\U000E0100"), "<U+E0100>"},
           {"fault 4: a Bengali sign after a digit has no base: spelled out",
            QStringLiteral("\u09CD"), "<U+09CD>"}})
    QTest::newRow(name) << "'1" + character + "2'" << "'1" + QLatin1String(spelled) + "2'";
  QTest::newRow("fault 4: a combining accent after the quote has no base: spelled out")
      << QStringLiteral("'\u030112'") << "'<U+0301>12'";
  // A digit can carry the accent, while the quote in the row above cannot; in the next row a
  // further accent joins the same digit.
  QTest::newRow("a combining accent on a digit stays")
      << QStringLiteral("'1\u03012'") << QStringLiteral("'1\u03012'");
  QTest::newRow("a second accent on the same digit stays")
      << QStringLiteral("'1\u0301\u03082'") << QStringLiteral("'1\u0301\u03082'");
  QTest::newRow("an emoji stays") << QStringLiteral("'\U0001F600'")
                                  << QStringLiteral("'\U0001F600'");
  QTest::newRow("a character outside the basic plane spelled out with five digits")
      << QStringLiteral("'\U000E0001'") << "'<U+E0001>'";
}

void WindowTest::errorTextShown() {
  QFETCH(QString, text);
  QFETCH(QString, shown);
  // Compares the string itself; no box is opened, so fonts and drawing play no part.
  QCOMPARE(ErrorBoxShownText(text), shown);
}

QUENDRIL_UI_TEST_MAIN(WindowTest)
#include "window_test.moc"

