// The key translation without a window: which keys type which characters, and which letter a key
// stands for as an accelerator, as X11 delivers the keys.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QKeyEvent>
#include <QTest>

#include "keytranslation.h"

namespace {

// X11 key codes (XKB) of some keys on a US keyboard.
constexpr quint32 kCodeA = 38;
constexpr quint32 kCodeF = 41;
constexpr quint32 kCodeH = 43;
constexpr quint32 kCodeS = 39;
constexpr quint32 kCodeDelete = 119;

// Builds the key press in memory, so no window or X server takes part. The key code goes in as the
// native scan code; the native virtual key and native modifiers stay 0. Rows that don't care about
// the key code leave it at 0.
QKeyEvent Press(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                quint32 code = 0) {
  return QKeyEvent(QEvent::KeyPress, key, modifiers, code, 0, 0, text);
}

}  // namespace

// Qt Test runs each _data slot first and then calls the slot it is named after once per row, so a
// failing row is reported under its own name and the other rows still run.
class KeyTranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void typedText_data();
  void typedText();
  void acceleratorLetter_data();
  void acceleratorLetter();
  void latinLetterAtKeyCode();
};

// Each row gives a key, its modifiers and the text the window system attached to it, then the
// characters the key should type. The last two differ where the translation has to overrule the
// event's own text.
void KeyTranslationTest::typedText_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("typed");
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  // Stands both for an event that carries no text and for a key that must type none.
  const QString nothing;

  // Characters.
  QTest::newRow("digit") << int(Qt::Key_5) << none << "5" << "5";
  QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << "a";
  QTest::newRow("keypad digit") << int(Qt::Key_7) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                << "7" << "7";
  QTest::newRow("Cyrillic letter") << 0x430 << none << QStringLiteral("\u0430")
                                   << QStringLiteral("\u0430");
  // Keys that type control characters.
  QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << "\r";
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << none << "\r" << "\r";
  // Key and text are the same as in the Enter row; only the modifier turns the expected \r into
  // \n, so the text can't simply be passed on.
  QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << "\r" << "\n";
  QTest::newRow("BackSpace") << int(Qt::Key_Backspace) << none << "\b" << "\b";
  // The text is U+007F, as in the Delete rows below, but here it must come through: the key
  // decides, not the character.
  QTest::newRow("Ctrl+BackSpace") << int(Qt::Key_Backspace)
                                  << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x7f"
                                  << "\x7f";
  QTest::newRow("Escape without text") << int(Qt::Key_Escape) << none << nothing << "\x1b";
  QTest::newRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier)
                          << "\x16" << "\x16";
  QTest::newRow("Ctrl+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier)
                          << "\x03" << "\x03";
  QTest::newRow("Ctrl+digit") << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << "1" << "\x1f";
  // Keys that type nothing, whatever text the window system gives them.
  QTest::newRow("fault 1: Delete with X11's U+007F") << int(Qt::Key_Delete) << none << "\x7f"
                                                     << nothing;
  QTest::newRow("fault 1: Shift+Delete with X11's U+007F")
      << int(Qt::Key_Delete) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "\x7f" << nothing;
  QTest::newRow("keypad Delete without text") << int(Qt::Key_Delete)
                                              << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                              << nothing << nothing;
  QTest::newRow("Ctrl+Insert") << int(Qt::Key_Insert)
                               << Qt::KeyboardModifiers(Qt::ControlModifier) << nothing
                               << nothing;
  QTest::newRow("Shift+Insert") << int(Qt::Key_Insert)
                                << Qt::KeyboardModifiers(Qt::ShiftModifier) << nothing << nothing;
  // Tab's text is a control character, like that of Enter, yet it must not count as typed.
  QTest::newRow("Tab with its text") << int(Qt::Key_Tab) << none << "\t" << nothing;
  QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                             << nothing << nothing;
  QTest::newRow("Home") << int(Qt::Key_Home) << none << nothing << nothing;
  QTest::newRow("Shift+End") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                             << nothing << nothing;
  QTest::newRow("Left") << int(Qt::Key_Left) << none << nothing << nothing;
  // The key says nothing here, so the text alone has to rule this out: U+0085 lies in the C1
  // range, U+0080 to U+009F.
  QTest::newRow("a key giving a C1 control") << int(Qt::Key_unknown) << none
                                             << QStringLiteral("\u0085") << nothing;
}

void KeyTranslationTest::typedText() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, text);
  QFETCH(QString, typed);
  QCOMPARE(TypedText(Press(key, modifiers, text)), typed);
}

// The xkb column says whether the key code may be read as an X11 one; a letter of '\0' means that
// the key stands for none.
void KeyTranslationTest::acceleratorLetter_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("text");
  QTest::addColumn<quint32>("code");
  QTest::addColumn<bool>("xkb");
  QTest::addColumn<char>("letter");

  QTest::newRow("Latin s") << int(Qt::Key_S) << "s" << kCodeS << true << 's';
  // The answer is lower case even when the event's text is a capital.
  QTest::newRow("Latin S with Shift") << int(Qt::Key_S) << "S" << kCodeS << true << 's';
  // The code is written 0u because Qt Test demands the column's exact type, and a plain 0 would be
  // an int.
  QTest::newRow("Latin letter without a key code") << int(Qt::Key_H) << "h" << 0u << false
                                                   << 'h';
  // A French keyboard has its A where a US one has Q: the key's own letter counts.
  QTest::newRow("Latin layout elsewhere: the key's own letter")
      << int(Qt::Key_A) << "a" << quint32(24) << true << 'a';
  // Key and text are both Cyrillic, so the letter has to come from the key code: 39 is one past
  // 38, where the row "asdfghjkl" starts, which gives 's'.
  QTest::newRow("fault 6: Cyrillic letter on the S key") << 0x42B << QStringLiteral("\u044B")
                                                         << kCodeS << true << 's';
  QTest::newRow("fault 6: Cyrillic letter on the F key") << 0x410 << QStringLiteral("\u0430")
                                                         << kCodeF << true << 'f';
  QTest::newRow("fault 6: Hebrew letter on the H key") << 0x5D9 << QStringLiteral("\u05D9")
                                                       << kCodeH << true << 'h';
  QTest::newRow("Greek letter on the A key") << 0x391 << QStringLiteral("\u03B1") << kCodeA
                                             << true << 'a';
  // The same key, text and code as the Cyrillic row for the S key; only xkb differs, and without
  // it the code must not be used.
  QTest::newRow("Cyrillic letter where key codes mean nothing")
      << 0x42B << QStringLiteral("\u044B") << kCodeS << false << '\0';
  QTest::newRow("digit") << int(Qt::Key_1) << "1" << quint32(10) << true << '\0';
  QTest::newRow("Delete") << int(Qt::Key_Delete) << "\x7f" << kCodeDelete << true << '\0';
  // Code 39 alone would give 's', but the key types a sign and not a letter, so the code must not
  // be consulted.
  QTest::newRow("non-Latin sign on a letter key") << 0x2116 << QStringLiteral("\u2116")
                                                  << kCodeS << true << '\0';
}

void KeyTranslationTest::acceleratorLetter() {
  QFETCH(int, key);
  QFETCH(QString, text);
  QFETCH(quint32, code);
  QFETCH(bool, xkb);
  QFETCH(char, letter);
  QCOMPARE(AcceleratorLetter(Press(key, Qt::AltModifier, text, code), xkb), letter);
}

void KeyTranslationTest::latinLetterAtKeyCode() {
  const char* const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // The key code of each row's first letter, paired with rows by index. Codes run on by one within
  // a row: 24 to 33, 38 to 46 and 52 to 58.
  const quint32 firsts[] = {24, 38, 52};
  for (int r = 0; r < 3; ++r)
    for (quint32 i = 0; rows[r][i] != 0; ++i) QCOMPARE(LatinLetterAtKeyCode(firsts[r] + i), rows[r][i]);
  // Keys around the letter rows: digits, Enter, Shift, the space bar.
  for (quint32 code : {10u, 19u, 23u, 34u, 36u, 37u, 47u, 50u, 59u, 65u, 0u})
    QCOMPARE(LatinLetterAtKeyCode(code), '\0');
}

// Supplies main(), which creates the application object and runs the test's slots. The moc file is
// included after it because a Q_OBJECT class declared in a .cpp file needs its generated code in
// the same file.
QTEST_MAIN(KeyTranslationTest)
#include "keytranslation_test.moc"
