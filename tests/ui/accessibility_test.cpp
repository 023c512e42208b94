// What assistive technology reads of the windows through Qt's accessibility interface, and the
// "Kopieer" menus of the strips and the result field. The change events need a listening screen
// reader, which the offscreen display never has: the real-display check hears them.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <utility>
#include <vector>

#include "copymenus.h"
#include "factortext.h"
#include "placement.h"
#include "window_fixture.h"

namespace {

QAccessibleInterface* Accessible(const QString& objectName) {
  QObject* object = objectName == QLatin1String("Form1")      ? Form1
                    : objectName == QLatin1String("helpform") ? helpform
                                                               : Form1->findChild<QObject*>(objectName);
  if (object == nullptr) return nullptr;
  return QAccessible::queryAccessibleInterface(object);
}

QString Described(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString NameOf(const QString& objectName) {
  QAccessibleInterface* iface = Accessible(objectName);
  return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// Types the worked example into rows A, B and D and runs the factor command.
void RunWorkedExample() {
  EditOf(1)->setText(QStringLiteral("360"));
  EditOf(2)->setText(QStringLiteral("84"));
  EditOf(4)->setText(QStringLiteral("1260"));
  Form1->BitBtn3->click();
}

// Right-clicks widget, as the window system would ask for its menu, and returns the menu that
// came up, or none.
QMenu* OpenContextMenu(QWidget* widget) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(widget, &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* CopyAction(QMenu* menu) {
  if (menu == nullptr) return nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("Kopieer")) return action;
  return nullptr;
}

// Opens widget's menu, chooses "Kopieer" and returns what the clipboard then holds.
QString CopyFrom(QWidget* widget) {
  QGuiApplication::clipboard()->setText(QStringLiteral("<untouched>"));
  QMenu* menu = OpenContextMenu(widget);
  QAction* copy = CopyAction(menu);
  if (copy == nullptr) return QStringLiteral("<no Kopieer>");
  copy->trigger();
  menu->close();
  return QGuiApplication::clipboard()->text();
}

// Puts a factor table into row 1 by hand: (factor, exponent) pairs from slot 1.
void SetTable(const std::vector<std::pair<std::int64_t, int>>& table) {
  ClearFactors(1);
  int slot = 1;
  for (const auto& [factor, exponent] : table) {
    Rows[1].Factor[slot] = factor;
    Rows[1].Exponent[slot] = static_cast<std::uint8_t>(exponent);
    ++slot;
  }
}

// What a window blocked from input is under: the error box (application-modal, the main window
// under it), the help window (the main window disabled under it), or the error box over the help
// window.
enum class TBlocker { ErrorBox, Help, ErrorBoxOverHelp };

// Something the accessibility bus can ask of a control: press it, change its text, value, cursor
// or selection, or give it the focus.
void ActThroughBus(const QString& act) {
  const auto press = [](QWidget* w) {
    QAccessible::queryAccessibleInterface(w)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
  };
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(EditOf(1));
  QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(helpform->Memo1);
  if (act == QLatin1String("press fact/ggd")) press(Form1->BitBtn3);
  if (act == QLatin1String("press stop")) press(Form1->BitBtn2);
  if (act == QLatin1String("press help")) press(Form1->BitBtn4);
  if (act == QLatin1String("press row A's reset")) press(Form1->SpeedButton1);
  if (act == QLatin1String("press the logo")) press(Form1->Image1);
  if (act == QLatin1String("set row A's value")) a->setText(QAccessible::Value, QStringLiteral("777"));
  if (act == QLatin1String("set row A's text contents"))
    a->editableTextInterface()->replaceText(0, a->textInterface()->characterCount(),
                                            QStringLiteral("777"));
  if (act == QLatin1String("insert into row A"))
    a->editableTextInterface()->insertText(0, QStringLiteral("7"));
  if (act == QLatin1String("delete from row A")) a->editableTextInterface()->deleteText(0, 1);
  if (act == QLatin1String("move row A's cursor")) a->textInterface()->setCursorPosition(0);
  if (act == QLatin1String("select in row A")) a->textInterface()->setSelection(0, 0, 2);
  if (act == QLatin1String("focus row B"))
    QAccessible::queryAccessibleInterface(EditOf(2))->actionInterface()->doAction(
        QAccessibleActionInterface::setFocusAction());
  if (act == QLatin1String("move the help text's cursor")) memo->textInterface()->setCursorPosition(40);
  if (act == QLatin1String("select in the help text")) memo->textInterface()->setSelection(0, 5, 9);
}

// What input through the bus could change, in one line: the rows, row A's cursor and selection,
// each window's focused control, the help window, the modal boxes, the buttons held down (a press
// through the bus clicks a moment later, the button down at once), the logo's clicks, the help
// text's cursor.
QString InputState(int logoClicks) {
  QStringList state;
  for (int row = 1; row <= 4; ++row) state << EditOf(row)->text();
  state << QString::number(EditOf(1)->cursorPosition()) << EditOf(1)->selectedText();
  for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(helpform)})
    state << (window->focusWidget() ? window->focusWidget()->objectName() : QString());
  state << (helpform->isVisible() ? QStringLiteral("help up") : QStringLiteral("no help"));
  int boxes = 0;
  for (QWidget* top : QApplication::topLevelWidgets())
    boxes += qobject_cast<QMessageBox*>(top) != nullptr && top->isVisible();
  state << QStringLiteral("%1 boxes").arg(boxes);
  for (QAbstractButton* button : Form1->findChildren<QAbstractButton*>())
    if (button->isDown()) state << button->objectName() + QStringLiteral(" down");
  state << QStringLiteral("logo %1").arg(logoClicks);
  const QTextCursor memo = helpform->Memo1->textCursor();
  state << QStringLiteral("help text at %1-%2").arg(memo.anchor()).arg(memo.position());
  return state.join(QLatin1Char('|'));
}

}  // namespace

Q_DECLARE_METATYPE(TBlocker)

using TSlots = std::vector<std::pair<std::int64_t, int>>;
Q_DECLARE_METATYPE(TSlots)
Q_DECLARE_METATYPE(QAccessible::Role)

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void namesAndRoles_data();
  void namesAndRoles();
  void afterTheWorkedExample_data();
  void afterTheWorkedExample();
  void namesFollowResetsAndClearing();
  void statusDuringRunIsRead();
  void resultFrameNameFollowsItsCaption();
  void logoIsALinkThatOpens();
  void helpTextReadsAsADocument();
  void factorisationTexts_data();
  void factorisationTexts();
  void copyFromStrips_data();
  void copyFromStrips();
  void copyFromResult();
  void nothingToCopyGreysTheEntry();
  void copyMenuLeavesFocusAndKeys();
  void keysOpenTheFieldsMenu_data();
  void keysOpenTheFieldsMenu();
  void arrowsReadAMenuOfUnavailableItems();
  void keyboardCopiesFactorisationAndResult_data();
  void keyboardCopiesFactorisationAndResult();
  void controlsTellStatesActionsAndKeys();
  void everyControlIsPlacedInScreenPixels();
  void textIsPlacedWhereTheFieldShowsIt_data();
  void textIsPlacedWhereTheFieldShowsIt();
  void menuItemsArePlacedWhereTheMenuDrawsThem();
  void busActsNotOnABlockedWindow_data();
  void busActsNotOnABlockedWindow();
};

void AccessibilityTest::init() {
  OpenWindows();
}

void AccessibilityTest::cleanup() {
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  CloseWindows();
}

void AccessibilityTest::namesAndRoles_data() {
  QTest::addColumn<QString>("object");
  QTest::addColumn<QAccessible::Role>("role");
  QTest::addColumn<QString>("name");
  // Frames speak as groupings named by their captions.
  QTest::newRow("numbers frame") << "GroupBox1" << QAccessible::Grouping << "getallen";
  QTest::newRow("result frame") << "GroupBox2" << QAccessible::Grouping << "ggd";
  QTest::newRow("buttons frame") << "GroupBox3" << QAccessible::Grouping << "knoppen";
  // Entry fields by the number they take.
  QTest::newRow("entry A") << "Edit1" << QAccessible::EditableText << "getal A";
  QTest::newRow("entry B") << "Edit2" << QAccessible::EditableText << "getal B";
  QTest::newRow("entry C") << "Edit3" << QAccessible::EditableText << "getal C";
  QTest::newRow("entry D") << "Edit4" << QAccessible::EditableText << "getal D";
  // The reset buttons by what they do, the commands by their captions without the "&".
  QTest::newRow("reset A") << "SpeedButton1" << QAccessible::Button << "wis rij A";
  QTest::newRow("reset B") << "SpeedButton2" << QAccessible::Button << "wis rij B";
  QTest::newRow("reset C") << "SpeedButton3" << QAccessible::Button << "wis rij C";
  QTest::newRow("reset D") << "SpeedButton4" << QAccessible::Button << "wis rij D";
  QTest::newRow("stop") << "BitBtn2" << QAccessible::Button << "stop";
  QTest::newRow("fact/ggd") << "BitBtn3" << QAccessible::Button << "fact/ggd";
  QTest::newRow("help") << "BitBtn4" << QAccessible::Button << "help";
  // Blank strips and result are text with nothing in it yet; the status line reads its text.
  QTest::newRow("blank strip A") << "PaintBox1" << QAccessible::StaticText << "";
  QTest::newRow("blank result") << "StaticText1" << QAccessible::StaticText << "";
  QTest::newRow("status line") << "msgText" << QAccessible::StaticText << "voer getallen in";
  QTest::newRow("logo") << "Image1" << QAccessible::Link << "Quendril website";
  // fault 6: the windows speak as a frame and a dialog, named by their titles.
  QTest::newRow("fault 6: main window") << "Form1" << QAccessible::Window << "Quendril";
  QTest::newRow("fault 6: help window") << "helpform" << QAccessible::Dialog
                                        << "Quendril : Help / Info";
}

void AccessibilityTest::namesAndRoles() {
  QFETCH(QString, object);
  QFETCH(QAccessible::Role, role);
  QFETCH(QString, name);
  QAccessibleInterface* iface = Accessible(object);
  QVERIFY(iface != nullptr);
  QCOMPARE(iface->role(), role);
  QCOMPARE(iface->text(QAccessible::Name), name);
}

void AccessibilityTest::afterTheWorkedExample_data() {
  QTest::addColumn<QString>("object");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");
  QTest::newRow("strip A") << "PaintBox1" << QString::fromUtf8("2^3 · 3^2 · 5")
                           << "ontbinding van rij A: 2 tot de macht 3, maal 3 tot de macht 2, maal 5";
  QTest::newRow("strip B") << "PaintBox2" << QString::fromUtf8("2^2 · 3 · 7")
                           << "ontbinding van rij B: 2 tot de macht 2, maal 3, maal 7";
  QTest::newRow("strip C, left empty") << "PaintBox3" << "" << "ontbinding van rij C: leeg";
  QTest::newRow("strip D") << "PaintBox4" << QString::fromUtf8("2^2 · 3^2 · 5 · 7")
                           << "ontbinding van rij D: 2 tot de macht 2, maal 3 tot de macht 2, maal 5, maal 7";
  QTest::newRow("result frame") << "GroupBox2" << "gcd(A,B,D)" << "";
  QTest::newRow("result") << "StaticText1" << "12" << "grootste gemene deler";
  QTest::newRow("status line") << "msgText" << "OK" << "statusregel";
}

void AccessibilityTest::afterTheWorkedExample() {
  QFETCH(QString, object);
  QFETCH(QString, name);
  QFETCH(QString, description);
  RunWorkedExample();
  QAccessibleInterface* iface = Accessible(object);
  QVERIFY(iface != nullptr);
  QCOMPARE(iface->text(QAccessible::Name), name);
  QCOMPARE(iface->text(QAccessible::Description), description);
}

void AccessibilityTest::namesFollowResetsAndClearing() {
  RunWorkedExample();
  // Resetting a row blanks its strip and so its name; the other strips keep theirs.
  QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
  QCOMPARE(NameOf("PaintBox1"), QString());
  QCOMPARE(NameOf("PaintBox2"), QString::fromUtf8("2^2 · 3 · 7"));
  // Clearing everything empties the strips, the result and the status line's old text.
  Form1->BitBtn2->click();
  QCOMPARE(NameOf("PaintBox2"), QString());
  QCOMPARE(NameOf("StaticText1"), QString());
  QCOMPARE(NameOf("msgText"), QStringLiteral("supply numbers"));
}

void AccessibilityTest::statusDuringRunIsRead() {
  EditOf(1)->setText(QString::fromLatin1(kLongPrime));
  QString statusDuringRun;
  DuringRun([&] {
    statusDuringRun = NameOf("msgText");
    Form1->BitBtn2->click();
  });
  Form1->BitBtn3->click();
  QCOMPARE(statusDuringRun, QStringLiteral("processing  A ......"));
  QCOMPARE(NameOf("msgText"), QStringLiteral("process interrupted"));
  QCOMPARE(NameOf("PaintBox1"), QString());
}

void AccessibilityTest::resultFrameNameFollowsItsCaption() {
  EditOf(2)->setText(QStringLiteral("84"));
  EditOf(3)->setText(QStringLiteral("90"));
  Form1->BitBtn3->click();
  QCOMPARE(NameOf("GroupBox2"), QStringLiteral("gcd(B,C)"));
  EditOf(1)->setText(QStringLiteral("360"));
  Form1->BitBtn3->click();
  QCOMPARE(NameOf("GroupBox2"), QStringLiteral("gcd(A,B,C)"));
  // Clearing everything keeps the caption, and so the name.
  Form1->BitBtn2->click();
  QCOMPARE(NameOf("GroupBox2"), QStringLiteral("gcd(A,B,C)"));
}

void AccessibilityTest::logoIsALinkThatOpens() {
  QAccessibleInterface* iface = Accessible(QStringLiteral("Image1"));
  QVERIFY(iface != nullptr);
  QAccessibleActionInterface* actions = iface->actionInterface();
  QVERIFY(actions != nullptr);
  QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  int clicks = 0;
  // The press is counted instead of opening the web site.
  QObject::disconnect(Form1->Image1, &TImage::Clicked, Form1, nullptr);
  QObject::connect(Form1->Image1, &TImage::Clicked, Form1, [&clicks] { ++clicks; });
  actions->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(clicks, 1);
  QVERIFY(!iface->text(QAccessible::Description).isEmpty());
}

void AccessibilityTest::helpTextReadsAsADocument() {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(helpform->Memo1);
  QVERIFY(iface != nullptr);
  QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Help / Info"));
  QVERIFY(iface->state().readOnly);
  QAccessibleTextInterface* text = iface->textInterface();
  QVERIFY(text != nullptr);
  const QString whole = text->text(0, text->characterCount());
  QCOMPARE(whole, Thelpform::HelpLines().join(QLatin1Char('\n')));
  // Read line by line, as a screen reader moves through a document.
  int start = -1;
  int end = -1;
  const QString third = text->textAtOffset(whole.indexOf(QStringLiteral("(Priem)")),
                                           QAccessible::LineBoundary, &start, &end);
  QCOMPARE(third.trimmed(), QStringLiteral("(Priem) factoren zijn de bouwstenen van getallen."));
}

void AccessibilityTest::factorisationTexts_data() {
  QTest::addColumn<TSlots>("table");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("copied");
  QTest::addColumn<QString>("spoken");
  QTest::newRow("blank") << TSlots{} << "" << "" << "";
  QTest::newRow("a prime: no dot, no exponent")
      << TSlots{{999999999999999989, 1}} << "999999999999999989"
      << "999999999999999989 = 999999999999999989" << "999999999999999989";
  QTest::newRow("2^59") << TSlots{{2, 59}} << "2^59" << "576460752303423488 = 2^59"
                        << "2 tot de macht 59";
  QTest::newRow("360") << TSlots{{2, 3}, {3, 2}, {5, 1}} << QString::fromUtf8("2^3 · 3^2 · 5")
                       << "360 = 2^3 * 3^2 * 5" << "2 tot de macht 3, maal 3 tot de macht 2, maal 5";
  QTest::newRow("the first fifteen primes")
      << TSlots{{2, 1}, {3, 1}, {5, 1}, {7, 1}, {11, 1}, {13, 1}, {17, 1}, {19, 1}, {23, 1},
                {29, 1}, {31, 1}, {37, 1}, {41, 1}, {43, 1}, {47, 1}}
      << QString::fromUtf8("2 · 3 · 5 · 7 · 11 · 13 · 17 · 19 · 23 · 29 · 31 · 37 · 41 · 43 · 47")
      << "614889782588491410 = 2 * 3 * 5 * 7 * 11 * 13 * 17 * 19 * 23 * 29 * 31 * 37 * 41 * 43 * 47"
      << "2, maal 3, maal 5, maal 7, maal 11, maal 13, maal 17, maal 19, maal 23, maal 29, maal 31, "
         "maal 37, maal 41, maal 43, maal 47";
  QTest::newRow("two 9-digit primes")
      << TSlots{{999999929, 1}, {999999937, 1}} << QString::fromUtf8("999999929 · 999999937")
      << "999999866000004473 = 999999929 * 999999937" << "999999929, maal 999999937";
}

void AccessibilityTest::factorisationTexts() {
  QFETCH(TSlots, table);
  QFETCH(QString, shown);
  QFETCH(QString, copied);
  QFETCH(QString, spoken);
  SetTable(table);
  QCOMPARE(FactorisationText(1, TFactorText::Shown), shown);
  QCOMPARE(FactorisationCopyText(1), copied);
  QCOMPARE(FactorisationText(1, TFactorText::Spoken), spoken);
  // The strip's accessible name is the text it shows.
  QCOMPARE(NameOf("PaintBox1"), shown);
}

void AccessibilityTest::copyFromStrips_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("copied");
  QTest::newRow("A") << 1 << "360 = 2^3 * 3^2 * 5";
  QTest::newRow("B") << 2 << "84 = 2^2 * 3 * 7";
  QTest::newRow("D") << 4 << "1260 = 2^2 * 3^2 * 5 * 7";
}

void AccessibilityTest::copyFromStrips() {
  QFETCH(int, row);
  QFETCH(QString, copied);
  RunWorkedExample();
  QCOMPARE(CopyFrom(StripOf(row)), copied);
}

void AccessibilityTest::copyFromResult() {
  RunWorkedExample();
  QCOMPARE(CopyFrom(Form1->StaticText1), QStringLiteral("gcd(A,B,D) = 12"));
  QCOMPARE(GcdCopyText(*Form1->GroupBox2, *Form1->StaticText1), QStringLiteral("gcd(A,B,D) = 12"));
}

void AccessibilityTest::nothingToCopyGreysTheEntry() {
  QMenu* menu = OpenContextMenu(StripOf(3));
  QAction* copy = CopyAction(menu);
  QVERIFY(copy != nullptr);
  QVERIFY(!copy->isEnabled());
  menu->close();
  menu = OpenContextMenu(Form1->StaticText1);
  copy = CopyAction(menu);
  QVERIFY(copy != nullptr);
  QVERIFY(!copy->isEnabled());
  menu->close();
}

void AccessibilityTest::copyMenuLeavesFocusAndKeys() {
  RunWorkedExample();
  EditOf(2)->setFocus(Qt::TabFocusReason);
  QCOMPARE(CopyFrom(StripOf(1)), QStringLiteral("360 = 2^3 * 3^2 * 5"));
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditOf(2)));
  // The key preview still holds: a letter is withheld, a digit goes in, Enter moves on.
  EditOf(2)->clear();
  QTest::keyClicks(EditOf(2), QStringLiteral("x7"));
  QCOMPARE(EditOf(2)->text(), QStringLiteral("7"));
  QTest::keyClick(EditOf(2), Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditOf(3)));
}

void AccessibilityTest::keysOpenTheFieldsMenu_data() {
  // The Menu key is turned into a context menu by the X display's own plugin, at the pointer;
  // the real-display suite presses it. Shift+F10 is the program's, on every display.
  QTest::addColumn<int>("row");
  QTest::newRow("Shift+F10 in row A") << 1;
  QTest::newRow("Shift+F10 in row D") << 4;
}

void AccessibilityTest::keysOpenTheFieldsMenu() {
  QFETCH(int, row);
  EditOf(row)->setFocus(Qt::TabFocusReason);
  // Through the window, as the window system delivers a key.
  QTest::keyClick(Form1->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY2(menu != nullptr, "no menu opened");
  QStringList items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) items << action->text().remove(QLatin1Char('&'));
  QVERIFY2(items.contains(QStringLiteral("Plakken\tShift+Ins")), qPrintable(items.join(" | ")));
  QVERIFY2(items.contains(QStringLiteral("Kopieer ontbinding")), qPrintable(items.join(" | ")));
  QVERIFY2(items.contains(QStringLiteral("Kopieer ggd")), qPrintable(items.join(" | ")));
  // The menu opens at the field (where the screen has room for it there), and Escape closes it
  // with the focus still in the field.
  const QRect field(EditOf(row)->mapToGlobal(QPoint(0, 0)), EditOf(row)->size());
  const QRect menuAt = menu->geometry();
  QVERIFY2(field.left() <= menuAt.left() && menuAt.left() <= field.right(),
           qPrintable(Described(menuAt)));
  if (field.bottom() + menuAt.height() <= menu->screen()->availableGeometry().bottom())
    QVERIFY2(field.contains(menuAt.topLeft()), qPrintable(Described(menuAt)));
  QTest::keyClick(menu, Qt::Key_Escape);
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditOf(row)));
}

void AccessibilityTest::arrowsReadAMenuOfUnavailableItems() {
  // An empty field's menu with nothing on the clipboard and nothing factored: no item can be
  // chosen, yet the arrow keys step onto them and a screen reader is told each one's name and
  // that it is unavailable, rather than hearing nothing at all.
  QGuiApplication::clipboard()->clear();
  EditOf(1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Form1->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY2(menu != nullptr, "no menu opened");
  QList<QAction*> items;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    items << action;
  }
  QVERIFY(items.size() >= 2);
  QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(menu);
  QVERIFY(shown != nullptr);
  for (int step = 0; step < 2; ++step) {
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), items[step]);
    QAccessibleInterface* item = shown->child(menu->actions().indexOf(items[step]));
    QVERIFY(item != nullptr);
    QVERIFY(item->state().focused);
    QVERIFY(item->state().disabled);
    QCOMPARE(item->text(QAccessible::Name), items[step]->text().remove(QLatin1Char('&')).section(
                                                QLatin1Char('\t'), 0, 0));
    // And the eye sees where the keys stand: the item is framed in the highlight colour.
    const QImage drawn = menu->grab(menu->actionGeometry(items[step])).toImage();
    const QColor highlight = menu->palette().color(QPalette::Active, QPalette::Highlight);
    int framed = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) framed += drawn.pixelColor(x, y) == highlight;
    QVERIFY2(framed >= drawn.width(), qPrintable(QString::number(framed)));
  }
  // Choosing one does nothing: the field and the clipboard stay as they were.
  QTest::keyClick(menu, Qt::Key_Return);
  QCOMPARE(EditOf(1)->text(), QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QString());
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditOf(1)));
}

void AccessibilityTest::keyboardCopiesFactorisationAndResult_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("letter");  // the item's access letter in the menu
  QTest::addColumn<QString>("copied");
  QTest::newRow("row B's factorisation, from row B") << 2 << int(Qt::Key_B) << "84 = 2^2 * 3 * 7";
  QTest::newRow("the result, from row D") << 4 << int(Qt::Key_G) << "gcd(A,B,D) = 12";
  QTest::newRow("nothing from empty row C") << 3 << int(Qt::Key_B) << "<untouched>";
}

void AccessibilityTest::keyboardCopiesFactorisationAndResult() {
  QFETCH(int, row);
  QFETCH(int, letter);
  QFETCH(QString, copied);
  RunWorkedExample();
  QGuiApplication::clipboard()->setText(QStringLiteral("<untouched>"));
  EditOf(row)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Form1->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY2(menu != nullptr, "no menu opened");
  QTest::keyClick(menu, Qt::Key(letter));
  QCOMPARE(QGuiApplication::clipboard()->text(), copied);
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(EditOf(row)));
}

namespace {

// How many of the screen's pixels make one of the program's (2 in the scaled runs).
double ScreenScale() { return Form1->windowHandle()->devicePixelRatio(); }

// Where the screen shows a widget, in its own pixels, to within the pixel rounding leaves.
bool PlacedAt(const QRect& reported, const QWidget& widget, const QRect& local) {
  const double f = ScreenScale();
  const QPointF topLeft = widget.mapToGlobal(QPointF(local.topLeft())) * f;
  return std::abs(reported.x() - topLeft.x()) <= 1 && std::abs(reported.y() - topLeft.y()) <= 1 &&
         reported.width() == qRound(local.width() * f) &&
         reported.height() == qRound(local.height() * f);
}

bool PlacedAt(const QRect& reported, const QWidget& widget) {
  return PlacedAt(reported, widget, widget.rect());
}

// The control a screen reader finds at a point of the screen, from the window down.
QAccessibleInterface* DeepestAt(QAccessibleInterface* window, QPoint at) {
  QAccessibleInterface* found = nullptr;
  for (QAccessibleInterface* next = window->childAt(at.x(), at.y()); next != nullptr;
       next = next->childAt(at.x(), at.y()))
    found = next;
  return found;
}

}  // namespace

// What a screen reader tells of the controls besides their names: an entry field is editable
// text with the field's own menu, a label read-only text, and a command button is pressed by its
// action and its access key, and controls what its click does.
void AccessibilityTest::controlsTellStatesActionsAndKeys() {
  const QAccessible::State field = Accessible(QStringLiteral("Edit1"))->state();
  QVERIFY(field.editable && field.selectableText && field.hasPopup && !field.readOnly);
  QVERIFY(Accessible(QStringLiteral("msgText"))->state().readOnly);
  QAccessibleInterface* stop = Accessible(QStringLiteral("BitBtn2"));
  QAccessibleActionInterface* actions = stop->actionInterface();
  QVERIFY(actions != nullptr);
  QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
           QStringList{QKeySequence(Qt::ALT | Qt::Key_S).toString(QKeySequence::NativeText)});
  QVERIFY(!stop->relations(QAccessible::Controlled).isEmpty());
  QCOMPARE(Accessible(QStringLiteral("SpeedButton1"))
               ->actionInterface()
               ->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
           QStringList());
  // Pressed through the bus, a reset button empties its row as a click does.
  EditOf(1)->setText(QStringLiteral("12"));
  Accessible(QStringLiteral("SpeedButton1"))->actionInterface()->doAction(
      QAccessibleActionInterface::pressAction());
  QTRY_COMPARE(EditOf(1)->text(), QString());
}

// fault 6: every control of both windows speaks through an interface of the program's, which
// reports it where the screen shows it, in the screen's own pixels, and a point at a control's
// middle finds that control.
void AccessibilityTest::everyControlIsPlacedInScreenPixels() {
  helpform->show();
  QVERIFY(QTest::qWaitForWindowExposed(helpform, kWindowWaitMs));
  for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(helpform)}) {
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
      QVERIFY2(dynamic_cast<TPlacedAccessible*>(iface) != nullptr,
               widget->metaObject()->className());
      if (!widget->isVisible()) {
        QCOMPARE(iface->rect(), QRect());
        continue;
      }
      QVERIFY2(PlacedAt(iface->rect(), *widget),
               qPrintable(widget->objectName() + QLatin1Char(' ') + Described(iface->rect())));
      // Controls without children of their own are what a point finds (a viewport holds the
      // help text's lines, found as the text itself).
      if (widget == window || !widget->findChildren<QWidget*>().isEmpty() ||
          (widget->parentWidget() != window && widget->parentWidget()->inherits("TMemo")))
        continue;
      QAccessibleInterface* found = DeepestAt(top, iface->rect().center());
      QVERIFY2(found == iface, qPrintable(widget->objectName() + QStringLiteral(" found ") +
                                          (found ? found->text(QAccessible::Name) : "nothing")));
    }
  }
}

void AccessibilityTest::textIsPlacedWhereTheFieldShowsIt_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("digits, as Qt draws them") << "1234567";
  QTest::newRow("a reordered text, as the field draws it") << QStringLiteral("\u202e123");
}

// fault 6: each character of an entry field is reported where the field shows it, left to right
// inside the field, and a point anywhere across a character is that character.
void AccessibilityTest::textIsPlacedWhereTheFieldShowsIt() {
  QFETCH(QString, text);
  TEdit* edit = EditOf(1);
  edit->setText(text);
  edit->setCursorPosition(2);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
  QAccessibleTextInterface* textIface = iface->textInterface();
  QVERIFY(textIface != nullptr);
  QCOMPARE(textIface->characterCount(), text.size());
  const QRect field = iface->rect();
  int lastRight = field.left();
  for (int i = text.startsWith(QChar(0x202E)) ? 1 : 0; i < text.size(); ++i) {
    const QRect c = textIface->characterRect(i);
    QVERIFY2(field.contains(c), qPrintable(QString::number(i) + QLatin1Char(' ') + Described(c)));
    QVERIFY2(c.left() >= lastRight - 1, qPrintable(QString::number(i)));
    lastRight = c.right();
    for (int quarter = 1; quarter <= 3; ++quarter)
      QCOMPARE(textIface->offsetAtPoint(QPoint(c.left() + c.width() * quarter / 4, c.center().y())),
               i);
  }
  QCOMPARE(textIface->characterRect(static_cast<int>(text.size())), QRect());
  QCOMPARE(textIface->offsetAtPoint(field.bottomRight() + QPoint(5, 5)), -1);
  // Where Qt draws the text, its cursor stands where the character after it begins.
  if (!text.startsWith(QChar(0x202E))) {
    const double f = ScreenScale();
    const QRectF cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const double cursorX = (edit->mapToGlobal(QPointF(cursor.center().x(), 0)).x()) * f;
    QVERIFY2(std::abs(textIface->characterRect(2).left() - cursorX) <= 1.5 * f,
             qPrintable(QString::number(cursorX)));
  }
}

// fault 6: a menu's items are reported where the menu draws them, and a point at an item's middle
// finds that item.
void AccessibilityTest::menuItemsArePlacedWhereTheMenuDrawsThem() {
  EditOf(1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Form1->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY2(menu != nullptr, "no menu opened");
  QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(menu);
  QVERIFY(dynamic_cast<TPlacedAccessible*>(shown) != nullptr);
  QVERIFY(PlacedAt(shown->rect(), *menu));
  int items = 0;
  for (int i = 0; i < shown->childCount(); ++i) {
    QAccessibleInterface* item = shown->child(i);
    QAction* action = qobject_cast<QAction*>(item->object());
    QVERIFY(action != nullptr);
    QCOMPARE(shown->indexOfChild(item), i);
    QCOMPARE(item->parent(), shown);
    if (action->isSeparator()) continue;
    ++items;
    QVERIFY2(PlacedAt(item->rect(), *menu, menu->actionGeometry(action)),
             qPrintable(Described(item->rect())));
    QCOMPARE(shown->childAt(item->rect().center().x(), item->rect().center().y()), item);
  }
  QVERIFY(items >= 4);
  menu->close();
}

QUENDRIL_UI_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"

void AccessibilityTest::busActsNotOnABlockedWindow_data() {
  QTest::addColumn<TBlocker>("blocker");
  QTest::addColumn<QString>("act");
  const TBlocker box = TBlocker::ErrorBox;
  const TBlocker help = TBlocker::Help;
  // fault 3: a window that takes no input from the keyboard and the mouse takes none from the
  // bus either.
  for (const char* act : {"press fact/ggd", "press stop", "press help", "press row A's reset",
                          "press the logo", "set row A's value", "set row A's text contents",
                          "insert into row A", "delete from row A", "move row A's cursor",
                          "select in row A", "focus row B"})
    QTest::newRow(qPrintable(QStringLiteral("fault 3: error box up: ") + QLatin1String(act)))
        << box << QString::fromLatin1(act);
  for (const char* act : {"press fact/ggd", "press stop", "press row A's reset", "press the logo",
                          "set row A's value", "set row A's text contents", "insert into row A",
                          "delete from row A", "move row A's cursor", "select in row A",
                          "focus row B"})
    QTest::newRow(qPrintable(QStringLiteral("fault 3: help up: ") + QLatin1String(act)))
        << help << QString::fromLatin1(act);
  for (const char* act :
       {"move the help text's cursor", "select in the help text"})
    QTest::newRow(qPrintable(QStringLiteral("fault 3: error box over help: ") + QLatin1String(act)))
        << TBlocker::ErrorBoxOverHelp << QString::fromLatin1(act);
}

void AccessibilityTest::busActsNotOnABlockedWindow() {
  QFETCH(TBlocker, blocker);
  QFETCH(QString, act);
  EditOf(1)->setText(QStringLiteral("360"));
  EditOf(2)->setText(QStringLiteral("84"));
  EditOf(1)->setFocus();
  QGuiApplication::clipboard()->setText(QStringLiteral("42"));
  int logoClicks = 0;
  QObject::disconnect(Form1->Image1, &TImage::Clicked, Form1, nullptr);
  QObject::connect(Form1->Image1, &TImage::Clicked, Form1, [&logoClicks] { ++logoClicks; });
  if (blocker != TBlocker::ErrorBox) {
    helpform->show();
    QVERIFY(QTest::qWaitForWindowExposed(helpform, kWindowWaitMs));
    QVERIFY(!Form1->isEnabled());
  }
  QString before;
  QString after;
  if (blocker == TBlocker::Help) {
    before = InputState(logoClicks);
    ActThroughBus(act);
    after = InputState(logoClicks);
  } else {
    // The act comes while the box's own event loop runs, as the bus's requests do.
    bool acted = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (shown == nullptr || !shown->isVisible() || acted) return;
      acted = true;
      poll.stop();
      before = InputState(logoClicks);
      ActThroughBus(act);
      after = InputState(logoClicks);
      shown->done(QMessageBox::Ok);
    });
    poll.start(10);
    ShowErrorBox(QStringLiteral("x"));
    poll.stop();
    QVERIFY(acted);
  }
  helpform->hide();
  QCOMPARE(after, before);
}
