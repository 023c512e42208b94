// The keyboard rules: what reaches an entry field, Enter along the rows, accelerators and focus.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QClipboard>
#include <QTest>
#include <QTestEventList>

#include "window_fixture.h"

namespace {

// Presses and releases key where the focus is, the release going to wherever the focus is then,
// as keys arrive from the keyboard.
void Stroke(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The focus widget is looked up anew for each half of the stroke. When Enter is pressed in Edit1
  // the press goes there and the release goes to Edit2, which the lone zero row of enterMovesOn()
  // depends on. Some widget must have the focus on both calls.
  QTest::keyPress(QApplication::focusWidget(), key, modifiers);
  QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
}

// Only queues a press and a release per character; nothing is sent until simulate() runs the list
// on a widget.
QTestEventList Typed(const QString& text) {
  QTestEventList events;
  events.addKeyClicks(text);
  return events;
}

// The list owns its events, so the second list's events are copied, not shared.
QTestEventList operator+(QTestEventList a, const QTestEventList& b) {
  // A list deletes its events when it is destroyed, so appending the same pointers would delete
  // them twice. The parameter a is already a copy with events of its own, which leaves both
  // operands usable.
  for (const QTestEvent* event : b) a.append(event->clone());
  return a;
}

// Both halves go to the one widget given to simulate(), whereas Stroke() follows the focus.
QTestEventList Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTestEventList events;
  events.addKeyClick(key, modifiers);
  return events;
}

// Leaves the key down, so that the next release the field sees can be another key's.
QTestEventList PressOnly(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTestEventList events;
  events.addKeyPress(key, modifiers);
  return events;
}

// What a press runs, told apart by what it leaves behind.
enum class TCommand { None, Fact, Stop, Help };

// Tells the commands apart only if the windows are fresh and Edit1 holds a number such as 360,
// whose factoring makes Rows[1].Exponent[1] nonzero. Results left from an earlier run would read
// as Fact.
TCommand CommandThatRan() {
  if (helpform->isVisible()) return TCommand::Help;
  if (Rows[1].Exponent[1] != 0) return TCommand::Fact;
  if (Form1->msgText->text() == QStringLiteral("supply numbers")) return TCommand::Stop;
  return TCommand::None;
}

// Searches by object name through all descendants and gives null for an unknown name. Most callers
// use the result unchecked, so the names in the tables must match the form's.
QWidget* Control(const QString& name) { return Form1->findChild<QWidget*>(name); }

}  // namespace

// Needed to store TCommand in a test table column. The macro has to stand at global scope, hence
// after the namespace is closed.
Q_DECLARE_METATYPE(TCommand)

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init() and cleanup() around every data row, not just every function. The tests
  // count on it: tabOrder() expects the focus in Edit1 at once, and enterMovesOn() expects no
  // factoring results from the row before.
  void init() { OpenWindows(); }
  void cleanup() { CloseWindows(); }

  void typing_data();
  void typing();
  void zerosFromAHeldKeyStay();
  void enterMovesOn_data();
  void enterMovesOn();
  void enterOnTheButtonRunsTheCommand();
  void accelerators_data();
  void accelerators();
  void tabOrder();
  void arrowKeysGoRoundTheButtons_data();
  void arrowKeysGoRoundTheButtons();
  void resetButtonsTakeNoFocus();
  void mouseClickDoesNotSelect();
};

void KeyboardTest::typing_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("text");

  // Characters.
  QTest::newRow("digits pass") << "" << Typed("123456789") << "123456789";
  QTest::newRow("letters discarded") << "" << Typed("12ab3XY") << "123";
  QTest::newRow("signs, dots and blanks discarded") << "" << Typed("-1 2+3.4,5$") << "12345";
  // The + binds tighter than <<, so the key lists are joined first and stream into the table as
  // one cell.
  QTest::newRow("keypad digits pass")
      << "" << Key(Qt::Key_4, Qt::KeypadModifier) + Key(Qt::Key_2, Qt::KeypadModifier) << "42";
  QTest::newRow("backspace works") << "" << Typed("123") + Key(Qt::Key_Backspace) << "12";
  QTest::newRow("escape discarded") << "" << Typed("12") + Key(Qt::Key_Escape) << "12";
  QTest::newRow("Alt with a digit types nothing")
      << "" << Typed("1") + Key(Qt::Key_2, Qt::AltModifier) << "1";
  // Twenty digits are typed; the last two, 9 and 0, find the field full.
  QTest::newRow("typing stops at 18 digits") << "" << Typed("12345678901234567890")
                                             << "123456789012345678";

  // A lone zero.
  QTest::newRow("lone zero typed first disappears") << "" << Typed("0") << "";
  // The zero goes at its own release, before the 1 is pressed, so the digits after it land in an
  // empty field.
  QTest::newRow("zero first, then digits") << "" << Typed("0123") << "123";
  QTest::newRow("zero after a digit stays") << "" << Typed("10") << "10";
  // At the zero's release the field holds 05, so the zero is not alone and stays.
  QTest::newRow("zero typed in front of digits stays")
      << "" << Typed("5") + Key(Qt::Key_Home) + Typed("0") << "05";
  // The 0 key is never released here: the Shift release alone clears the field, so the check is
  // not tied to the key that typed the zero.
  QTest::newRow("lone zero goes at a Shift release")
      << "" << PressOnly(Qt::Key_0) + Key(Qt::Key_Shift) << "";

  // Clipboard keys: the characters they make are discarded, the keys without one work.
  QTest::newRow("Ctrl+V pastes nothing") << "999" << Typed("12") + Key(Qt::Key_V, Qt::ControlModifier)
                                         << "12";
  QTest::newRow("Shift+Insert pastes") << "345" << Typed("12") + Key(Qt::Key_Insert, Qt::ShiftModifier)
                                       << "12345";
  // The filter works on typed characters, not on the field's content, so pasted letters get in.
  QTest::newRow("Shift+Insert pastes letters too")
      << "4a" << Typed("12") + Key(Qt::Key_Insert, Qt::ShiftModifier) << "124a";
  // Ten characters are there and ten are pasted; the first eight of the paste fill the field to
  // 18.
  QTest::newRow("pasted text cut at 18 characters")
      << "1234567890" << Typed("1234567890") + Key(Qt::Key_Insert, Qt::ShiftModifier)
      << "123456789012345678";
  // Home and then Shift+End select the whole text, so a working cut would leave the field empty.
  QTest::newRow("Ctrl+X cuts nothing")
      << "" << Typed("12") + Key(Qt::Key_Home) + Key(Qt::Key_End, Qt::ShiftModifier) +
                 Key(Qt::Key_X, Qt::ControlModifier)
      << "12";
  QTest::newRow("Shift+Delete cuts")
      << "" << Typed("12") + Key(Qt::Key_Home) + Key(Qt::Key_End, Qt::ShiftModifier) +
                 Key(Qt::Key_Delete, Qt::ShiftModifier)
      << "";
  QTest::newRow("Ctrl+Z undoes nothing") << "" << Typed("12") + Key(Qt::Key_Z, Qt::ControlModifier)
                                         << "12";
  // Had Ctrl+A selected the text, the 3 would have replaced it and left just 3.
  QTest::newRow("Ctrl+A selects nothing")
      << "" << Typed("12") + Key(Qt::Key_A, Qt::ControlModifier) + Typed("3") << "123";
  QTest::newRow("Ctrl+Backspace deletes nothing")
      << "" << Typed("12") + Key(Qt::Key_Backspace, Qt::ControlModifier) << "12";

  // Keys that type nothing keep their effect.
  QTest::newRow("arrows and Delete") << "" << Typed("123") + Key(Qt::Key_Left) + Key(Qt::Key_Left) +
                                                Key(Qt::Key_Delete)
                                     << "13";
  QTest::newRow("Home then a digit") << "" << Typed("23") + Key(Qt::Key_Home) + Typed("1") << "123";
}

void KeyboardTest::typing() {
  QFETCH(QString, clipboard);
  QFETCH(QTestEventList, keys);
  QFETCH(QString, text);
  // Set before the keys are sent, since the paste rows read the clipboard while the list is
  // simulated.
  QGuiApplication::clipboard()->setText(clipboard);
  keys.simulate(Form1->Edit1);
  QCOMPARE(Form1->Edit1->text(), text);
}

void KeyboardTest::zerosFromAHeldKeyStay() {
  // A held key repeats as release and press pairs marked as repeats, then one real release.
  auto send = [](QEvent::Type type, bool repeat) {
    QKeyEvent event(type, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"), repeat);
    QApplication::sendEvent(Form1->Edit1, &event);
  };
  send(QEvent::KeyPress, false);
  // The field holds a lone 0 at this point. If a repeat release counted as a real one, the zero
  // would go here, the next one would go at the last release, and the field would end up empty
  // instead of holding 00.
  send(QEvent::KeyRelease, true);
  send(QEvent::KeyPress, true);
  send(QEvent::KeyRelease, false);
  QCOMPARE(Form1->Edit1->text(), QStringLiteral("00"));
}

void KeyboardTest::enterMovesOn_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<QString>("waiting");   // the text already in the field moved to
  QTest::addColumn<QString>("selected");  // what is selected there afterwards
  QTest::newRow("A to B, text selected") << "Edit1" << "Edit2" << "77" << "77";
  QTest::newRow("B to C") << "Edit2" << "Edit3" << "5" << "5";
  QTest::newRow("C to D") << "Edit3" << "Edit4" << "" << "";
  // The target is a button, so the waiting and selected columns are not used in this row.
  QTest::newRow("D to fact/ggd") << "Edit4" << "BitBtn3" << "" << "";
  // Enter's release reaches the field moved to: a lone zero there goes.
  QTest::newRow("A to B, lone zero in B goes") << "Edit1" << "Edit2" << "0" << "";
}

void KeyboardTest::enterMovesOn() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(QString, waiting);
  QFETCH(QString, selected);
  auto* start = qobject_cast<TEdit*>(Control(from));
  start->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(start, QStringLiteral("12"));
  // The text must be there before Enter is pressed, because it is selected as the focus arrives.
  // For the button the cast gives null and the step is skipped.
  if (auto* target = qobject_cast<TEdit*>(Control(to))) target->setText(waiting);
  Stroke(Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), Control(to));
  // Enter inserts nothing where it was typed.
  QCOMPARE(start->text(), QStringLiteral("12"));
  if (auto* target = qobject_cast<TEdit*>(Control(to))) {
    QCOMPARE(target->selectedText(), selected);
    QCOMPARE(target->text(), waiting == QStringLiteral("0") ? QString() : waiting);
  }
  QCOMPARE(Busy, 0);
  QCOMPARE(Rows[1].Exponent[1], 0);  // nothing was factored on the way
}

void KeyboardTest::enterOnTheButtonRunsTheCommand() {
  QTest::keyClicks(Form1->Edit1, QStringLiteral("360"));
  Form1->Edit4->setFocus(Qt::TabFocusReason);
  Stroke(Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(QApplication::focusWidget(), Form1->BitBtn3);
  // With Shift, Ctrl or Alt held Enter presses nothing.
  for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
    // The first pass also shows that the Enter which moved the focus here, and whose release the
    // button received, did not run the command.
    Stroke(Qt::Key_Return, held);
    QCOMPARE(Rows[1].Exponent[1], 0);
  }
  Stroke(Qt::Key_Return);
  // 360 is 2^3 * 3^2 * 5, so the first exponent is 3.
  QCOMPARE(Rows[1].Exponent[1], 3);
  QCOMPARE(Form1->msgText->text(), QStringLiteral("OK"));
}

void KeyboardTest::accelerators_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<TCommand>("ran");
  // A table cell must have exactly its column's type. Qt::NoModifier and Qt::AltModifier are
  // single enum values, so they are turned into Qt::KeyboardModifiers first.
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  QTest::newRow("Alt+F in an entry field") << "Edit2" << Qt::Key_F << Qt::KeyboardModifiers(Qt::AltModifier)
                                           << TCommand::Fact;
  QTest::newRow("Alt+S in an entry field") << "Edit2" << Qt::Key_S << Qt::KeyboardModifiers(Qt::AltModifier)
                                           << TCommand::Stop;
  QTest::newRow("Alt+H in an entry field") << "Edit2" << Qt::Key_H << Qt::KeyboardModifiers(Qt::AltModifier)
                                           << TCommand::Help;
  QTest::newRow("Alt+F on the help button") << "BitBtn4" << Qt::Key_F
                                            << Qt::KeyboardModifiers(Qt::AltModifier) << TCommand::Fact;
  // With the focus on a button the letter works without Alt, and Shift makes no difference; in an
  // entry field the same letter is just discarded.
  QTest::newRow("plain f on the stop button") << "BitBtn2" << Qt::Key_F << none << TCommand::Fact;
  QTest::newRow("capital F on the help button")
      << "BitBtn4" << Qt::Key_F << Qt::KeyboardModifiers(Qt::ShiftModifier) << TCommand::Fact;
  QTest::newRow("plain h on the fact/ggd button") << "BitBtn3" << Qt::Key_H << none << TCommand::Help;
  QTest::newRow("plain s on the help button") << "BitBtn4" << Qt::Key_S << none << TCommand::Stop;
  QTest::newRow("plain f in an entry field") << "Edit2" << Qt::Key_F << none << TCommand::None;
  QTest::newRow("a letter no button has") << "BitBtn2" << Qt::Key_X << none << TCommand::None;
  QTest::newRow("Alt with a letter no button has")
      << "Edit2" << Qt::Key_X << Qt::KeyboardModifiers(Qt::AltModifier) << TCommand::None;
}

void KeyboardTest::accelerators() {
  QFETCH(QString, focus);
  QFETCH(Qt::Key, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(TCommand, ran);
  // Gives the fact/ggd command something to factor, so that CommandThatRan() can recognise it.
  Form1->Edit1->setText(QStringLiteral("360"));
  Control(focus)->setFocus(Qt::TabFocusReason);
  Stroke(key, modifiers);
  QCOMPARE(CommandThatRan(), ran);
  // The letter was typed nowhere.
  QCOMPARE(Form1->Edit2->text(), QString());
}

void KeyboardTest::tabOrder() {
  Form1->Edit3->setText(QStringLiteral("123"));
  const QStringList order = {"Edit2", "Edit3", "Edit4", "BitBtn2", "BitBtn3", "BitBtn4", "Edit1"};
  QCOMPARE(QApplication::focusWidget(), Form1->Edit1);
  for (const QString& name : order) {
    Stroke(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), name);
  }
  // Walks back from Edit1, the last entry: i runs from 5 (BitBtn4) down to 0 (Edit2), and -1
  // stands for the step from Edit2 to Edit1. The index must be signed for that.
  for (qsizetype i = order.size() - 2; i >= -1; --i) {
    Stroke(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), i >= 0 ? order[i] : QStringLiteral("Edit1"));
    // Edit3 is reached from Edit4 here, and its text must be selected on the way back.
    if (QApplication::focusWidget() == Form1->Edit3)
      QCOMPARE(Form1->Edit3->selectedText(), QStringLiteral("123"));
  }
}

void KeyboardTest::arrowKeysGoRoundTheButtons_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<QString>("to");
  QTest::newRow("stop, right") << "BitBtn2" << Qt::Key_Right << "BitBtn3";
  QTest::newRow("fact/ggd, down") << "BitBtn3" << Qt::Key_Down << "BitBtn4";
  QTest::newRow("help, right wraps to stop") << "BitBtn4" << Qt::Key_Right << "BitBtn2";
  QTest::newRow("stop, left wraps to help") << "BitBtn2" << Qt::Key_Left << "BitBtn4";
  QTest::newRow("fact/ggd, up") << "BitBtn3" << Qt::Key_Up << "BitBtn2";
}

void KeyboardTest::arrowKeysGoRoundTheButtons() {
  QFETCH(QString, from);
  QFETCH(Qt::Key, key);
  QFETCH(QString, to);
  Control(from)->setFocus(Qt::TabFocusReason);
  Stroke(key);
  QCOMPARE(QApplication::focusWidget()->objectName(), to);
  // Moving along the buttons must not press them.
  QCOMPARE(CommandThatRan(), TCommand::None);
}

void KeyboardTest::resetButtonsTakeNoFocus() {
  Form1->Edit2->setFocus(Qt::TabFocusReason);
  Form1->Edit3->setText(QStringLiteral("55"));
  // The field cleared and the field with the focus differ on purpose in this check: a focus that
  // jumped to the button or to Edit3 would be noticed.
  QTest::mouseClick(Form1->SpeedButton3, Qt::LeftButton);
  QCOMPARE(Form1->Edit3->text(), QString());
  QCOMPARE(QApplication::focusWidget(), Form1->Edit2);
}

// The counterpart of enterMovesOn() and tabOrder(), where arriving by key selects the text.
void KeyboardTest::mouseClickDoesNotSelect() {
  Form1->Edit2->setText(QStringLiteral("123"));
  QTest::mouseClick(Form1->Edit2, Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget(), Form1->Edit2);
  QCOMPARE(Form1->Edit2->selectedText(), QString());
}

// The moc include has to come after the class, since Q_OBJECT in a .cpp file needs its generated
// code compiled in the same file.
QUENDRIL_UI_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
