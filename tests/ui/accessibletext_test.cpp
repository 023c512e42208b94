// The text of the entry fields and the help text as assistive technology reads and edits it
// through Qt's accessibility interfaces: pieces of text at every offset, the ends and places past
// them included; characters counted whole; edits that follow the paste rules; and where each
// character of the help text is drawn.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "accessibletext.h"
#include "window_fixture.h"

Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(TTextSide)

namespace {

QAccessibleTextInterface* TextOf(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr ? iface->textInterface() : nullptr;
}

QAccessibleEditableTextInterface* EditableTextOf(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr ? iface->editableTextInterface() : nullptr;
}

QString Piece(QAccessibleTextInterface* text, TTextSide side, int offset,
              QAccessible::TextBoundaryType boundary, int* start, int* end) {
  switch (side) {
    case TTextSide::kBefore:
      return text->textBeforeOffset(offset, boundary, start, end);
    case TTextSide::kAfter:
      return text->textAfterOffset(offset, boundary, start, end);
    case TTextSide::kAt:
    default:
      return text->textAtOffset(offset, boundary, start, end);
  }
}

constexpr QAccessible::TextBoundaryType kBoundaries[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units

// The help text shown, laid out, and where its lines begin as QTextCursor moves by line.
void ShowHelp() {
  helpform->show();
  QVERIFY(QTest::qWaitForWindowExposed(helpform, kWindowWaitMs));
}

}  // namespace

class AccessibleTextTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { OpenWindows(); }
  void cleanup() { CloseWindows(); }

  void fieldPieces_data();
  void fieldPieces();
  void everyPieceAnswers_data();
  void everyPieceAnswers();
  void helpTextLinesAreItsLaidOutLines();
  void busEditsArePastes_data();
  void busEditsArePastes();
  void charactersCountWhole();
  void helpTextCharactersTouchAndAreFoundAtTheirCentres();
};

void AccessibleTextTest::fieldPieces_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<TTextSide>("side");
  QTest::addColumn<int>("offset");
  QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
  QTest::addColumn<QString>("piece");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("end");
  const auto at = TTextSide::kAt;
  const auto before = TTextSide::kBefore;
  const auto after = TTextSide::kAfter;
  // At the end of a text, where the cursor stands after typing: Qt's own search never returns.
  QTest::newRow("fault 1: the word at the end") << "360" << at << 3 << QAccessible::WordBoundary
                                                << "360" << 0 << 3;
  QTest::newRow("fault 1: the sentence at the end")
      << "360" << at << 3 << QAccessible::SentenceBoundary << "360" << 0 << 3;
  QTest::newRow("fault 1: the character at the end is none")
      << "360" << at << 3 << QAccessible::CharBoundary << "" << 3 << 3;
  QTest::newRow("the line at the end") << "360" << at << 3 << QAccessible::LineBoundary
                                                << "360" << 0 << 3;
  QTest::newRow("the paragraph at the end")
      << "360" << at << 3 << QAccessible::ParagraphBoundary << "360" << 0 << 3;
  QTest::newRow("fault 1: the word before the end")
      << "12 34" << before << 5 << QAccessible::WordBoundary << " " << 2 << 3;
  QTest::newRow("the character before the end")
      << "360" << before << 3 << QAccessible::CharBoundary << "0" << 2 << 3;
  QTest::newRow("fault 1: the word after the end is none")
      << "360" << after << 3 << QAccessible::WordBoundary << "" << 3 << 3;
  QTest::newRow("fault 1: the sentence after the end is none")
      << "360" << after << 3 << QAccessible::SentenceBoundary << "" << 3 << 3;
  QTest::newRow("fault 1: -1 is the end") << "360" << at << -1 << QAccessible::WordBoundary
                                          << "360" << 0 << 3;
  QTest::newRow("the word after the first")
      << "12 34" << after << 1 << QAccessible::WordBoundary << " " << 2 << 3;
  // In the middle.
  QTest::newRow("the character in the middle") << "360" << at << 1 << QAccessible::CharBoundary
                                               << "6" << 1 << 2;
  QTest::newRow("the character before the middle")
      << "360" << before << 1 << QAccessible::CharBoundary << "3" << 0 << 1;
  QTest::newRow("the character after the middle")
      << "360" << after << 1 << QAccessible::CharBoundary << "0" << 2 << 3;
  QTest::newRow("the space between two words") << "12 34" << at << 2 << QAccessible::WordBoundary
                                               << " " << 2 << 3;
  QTest::newRow("the first word") << "12 34" << at << 0 << QAccessible::WordBoundary << "12" << 0
                                  << 2;
  QTest::newRow("nothing before the first word")
      << "12 34" << before << 0 << QAccessible::WordBoundary << "" << 0 << 0;
  QTest::newRow("a one-line field is one line")
      << "12 34" << at << 1 << QAccessible::LineBoundary << "12 34" << 0 << 5;
  QTest::newRow("no boundary is the whole text")
      << "12 34" << at << 4 << QAccessible::NoBoundary << "12 34" << 0 << 5;
  // Places outside the text.
  QTest::newRow("-2 is no place") << "360" << at << -2 << QAccessible::WordBoundary << ""
                                           << -1 << -1;
  QTest::newRow("one past the end is no place")
      << "360" << at << 4 << QAccessible::WordBoundary << "" << -1 << -1;
  QTest::newRow("far past the end is no place")
      << "360" << after << 1000000 << QAccessible::SentenceBoundary << "" << -1 << -1;
  // An empty text.
  QTest::newRow("fault 1: the word in an empty text")
      << "" << at << 0 << QAccessible::WordBoundary << "" << 0 << 0;
  QTest::newRow("fault 1: the sentence before an empty text's end")
      << "" << before << 0 << QAccessible::SentenceBoundary << "" << 0 << 0;
  QTest::newRow("the line of an empty text") << "" << at << 0 << QAccessible::LineBoundary << ""
                                             << 0 << 0;
  // Characters outside the basic plane count as one.
  QTest::newRow("fault 6: an emoji is one character")
      << "1" + kEmoji + "2" << at << 1 << QAccessible::CharBoundary << kEmoji << 1 << 2;
  QTest::newRow("fault 6: the character after an emoji")
      << "1" + kEmoji + "2" << after << 1 << QAccessible::CharBoundary << "2" << 2 << 3;
  QTest::newRow("fault 6: the word after an emoji, in characters")
      << kEmoji + " 12" << at << 3 << QAccessible::WordBoundary << "12" << 2 << 4;
}

void AccessibleTextTest::fieldPieces() {
  QFETCH(QString, text);
  QFETCH(TTextSide, side);
  QFETCH(int, offset);
  QFETCH(QAccessible::TextBoundaryType, boundary);
  QFETCH(QString, piece);
  QFETCH(int, start);
  QFETCH(int, end);
  TEdit* edit = EditOf(1);
  edit->setText(text);
  QAccessibleTextInterface* iface = TextOf(edit);
  QVERIFY(iface != nullptr);
  int gotStart = -5;
  int gotEnd = -5;
  QCOMPARE(Piece(iface, side, offset, boundary, &gotStart, &gotEnd), piece);
  QCOMPARE(gotStart, start);
  QCOMPARE(gotEnd, end);
}

void AccessibleTextTest::everyPieceAnswers_data() {
  QTest::addColumn<bool>("help");
  QTest::addColumn<QString>("text");
  QTest::newRow("fault 1: row A holding 360") << false << "360";
  QTest::newRow("fault 1: an empty row") << false << "";
  QTest::newRow("fault 1: a pasted text of words and sentences") << false << "1a. 2b!  " + kEmoji;
  QTest::newRow("fault 1: the help text") << true << "";
}

// Every offset from -2 to far past the end, every boundary, before, at and after: an answer that
// is the text between its offsets, which hold the place asked (at), lie before it or after it.
void AccessibleTextTest::everyPieceAnswers() {
  QFETCH(bool, help);
  QFETCH(QString, text);
  QWidget* widget = EditOf(1);
  if (help) {
    ShowHelp();
    widget = helpform->Memo1;
  } else {
    EditOf(1)->setText(text);
  }
  QAccessibleTextInterface* iface = TextOf(widget);
  QVERIFY(iface != nullptr);
  const int count = iface->characterCount();
  QList<int> offsets{-2, -1, 0, count / 2, count, count + 1, count + 1000000};
  if (help) offsets << 375 << count - 1 << count - 2;
  for (QAccessible::TextBoundaryType boundary : kBoundaries) {
    for (int offset : offsets) {
      for (TTextSide side : {TTextSide::kBefore, TTextSide::kAt, TTextSide::kAfter}) {
        int start = -5;
        int end = -5;
        const QString piece = Piece(iface, side, offset, boundary, &start, &end);
        const QString asked = QStringLiteral("boundary %1, offset %2, side %3 gave %4-%5")
                                  .arg(boundary)
                                  .arg(offset)
                                  .arg(static_cast<int>(side))
                                  .arg(start)
                                  .arg(end);
        if (offset < -1 || offset > count) {
          QVERIFY2(piece.isEmpty() && start == -1 && end == -1, qPrintable(asked));
          continue;
        }
        const int place = offset == -1 ? count : offset;
        QVERIFY2(0 <= start && start <= end && end <= count, qPrintable(asked));
        QVERIFY2(piece == iface->text(start, end), qPrintable(asked));
        if (side == TTextSide::kAt)
          QVERIFY2(start <= place && (place < end || end == count), qPrintable(asked));
        else if (side == TTextSide::kBefore)
          QVERIFY2(end <= place, qPrintable(asked));
        else
          QVERIFY2(start >= place, qPrintable(asked));
      }
    }
  }
}

// fault 1: the help text's lines are its lines as laid out: a line runs from where the cursor
// stands at the line's start to where it stands at its end, as QTextCursor moves by line.
void AccessibleTextTest::helpTextLinesAreItsLaidOutLines() {
  ShowHelp();
  TMemo* memo = helpform->Memo1;
  // A narrower text wraps its longer lines, so that laid-out lines and paragraphs differ.
  memo->setFixedWidth(memo->width() / 2);
  QTRY_VERIFY(memo->document()->lineCount() > memo->document()->blockCount());
  QAccessibleTextInterface* iface = TextOf(memo);
  QVERIFY(iface != nullptr);
  const int count = iface->characterCount();
  int wrapped = 0;
  for (int offset = 0; offset <= count; ++offset) {
    int start = -1;
    int end = -1;
    iface->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
    QTextCursor c(memo->document());
    c.setPosition(offset);
    QTextCursor lineStart = c;
    lineStart.movePosition(QTextCursor::StartOfLine);
    QTextCursor lineEnd = c;
    lineEnd.movePosition(QTextCursor::EndOfLine);
    // A line ends with the line break after it, or, wrapped, where the next line begins (after
    // the spaces it wrapped at).
    int expectedEnd = lineEnd.position() + (lineEnd.position() < count ? 1 : 0);
    if (!lineEnd.atBlockEnd()) {
      QTextCursor next = lineStart;
      next.movePosition(QTextCursor::Down);
      next.movePosition(QTextCursor::StartOfLine);
      expectedEnd = next.position();
    }
    const QString asked = QStringLiteral("offset %1 gave %2-%3, the cursor's line %4-%5")
                              .arg(offset)
                              .arg(start)
                              .arg(end)
                              .arg(lineStart.position())
                              .arg(expectedEnd);
    QVERIFY2(start == lineStart.position() && end == expectedEnd, qPrintable(asked));
    if (!lineEnd.atBlockEnd()) ++wrapped;
  }
  QVERIFY(wrapped > 0);
}

void AccessibleTextTest::busEditsArePastes_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("edit");  // insert, delete, replace or set
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("end");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("cursor");  // in characters; -1: the text is unchanged
  QTest::newRow("fault 6: an insert before a 16-digit number cuts what goes in")
      << "1234567890123456" << "insert" << 0 << 0 << "abcde" << "ab1234567890123456" << 2;
  QTest::newRow("fault 6: an insert in the middle of a full field goes in cut")
      << "123456789012345678" << "insert" << 3 << 3 << "abc" << "123456789012345678" << 3;
  QTest::newRow("fault 6: deleteText(-2, 1) deletes the first character")
      << "123456" << "delete" << -2 << 1 << "" << "23456" << 0;
  QTest::newRow("fault 6: a delete past the end stops at the end")
      << "123456" << "delete" << 4 << 1000000 << "" << "1234" << 4;
  QTest::newRow("fault 6: a delete from past the end deletes nothing")
      << "123456" << "delete" << 7 << 9 << "" << "123456" << -1;
  QTest::newRow("fault 6: an insert at -2 goes in front")
      << "12" << "insert" << -2 << -2 << "3" << "312" << 1;
  QTest::newRow("fault 6: an insert far past the end goes at the end")
      << "12" << "insert" << 1000000 << 1000000 << "3" << "123" << 3;
  QTest::newRow("fault 6: an insert after an emoji goes after it")
      << kEmoji << "insert" << 1 << 1 << "5" << kEmoji + "5" << 2;
  QTest::newRow("fault 6: a replace of an emoji takes it whole")
      << "1" + kEmoji + "2" << "replace" << 1 << 2 << "3" << "132" << 2;
  QTest::newRow("fault 6: a delete of an emoji takes it whole")
      << kEmoji + "1" << "delete" << 0 << 1 << "" << "1" << 0;
  QTest::newRow("fault 6: an emoji is one character of the limit")
      << "12345678901234567" << "insert" << 17 << 17 << kEmoji + "9" << "12345678901234567" + kEmoji
      << 18;
  QTest::newRow("fault 6: a half emoji from the bus goes in as nothing")
      << "12" << "insert" << 1 << 1 << kEmoji.left(1) << "12" << -1;
  QTest::newRow("a line break from the bus becomes a space")
      << "" << "insert" << 0 << 0 << "12\n34" << "12 34" << 5;
  QTest::newRow("fault 6: a replace far past the end appends")
      << "12" << "replace" << 5 << 9 << "3" << "123" << 3;
  QTest::newRow("a value set is a paste over everything, cut at the limit")
      << "99" << "set" << 0 << 0 << QString("1234567890").repeated(3) << "123456789012345678"
      << 18;
}

// fault 6: each edit through the bus leaves the field as a paste of the same text at the same
// place leaves it (the field's own paste, from the clipboard, the oracle): the same text, the
// cursor after what went in, and undo (where the paste keeps it) back to the text before.
void AccessibleTextTest::busEditsArePastes() {
  QFETCH(QString, before);
  QFETCH(QString, edit);
  QFETCH(int, start);
  QFETCH(int, end);
  QFETCH(QString, text);
  QFETCH(QString, after);
  QFETCH(int, cursor);
  // The text before went in as an edit of its own, which undo takes back after the one here.
  TEdit* field = EditOf(1);
  field->setText(QString());
  field->insert(before);
  field->setCursorPosition(0);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
  QAccessibleEditableTextInterface* editable = EditableTextOf(field);
  QVERIFY(editable != nullptr);
  if (edit == QLatin1String("insert"))
    editable->insertText(start, text);
  else if (edit == QLatin1String("delete"))
    editable->deleteText(start, end);
  else if (edit == QLatin1String("replace"))
    editable->replaceText(start, end, text);
  else
    iface->setText(QAccessible::Value, text);
  QCOMPARE(field->text(), after);
  if (cursor >= 0) QCOMPARE(iface->textInterface()->cursorPosition(), cursor);

  // The same through the field's own paste: the text at the same place (the characters the bus
  // named, taken into the text), from the clipboard.
  if (text.size() == 1 && text.at(0).isSurrogate()) return;  // no clipboard holds half of one
  TEdit* oracle = EditOf(2);
  oracle->setText(QString());
  oracle->insert(before);
  const TCharacterText held(before);
  const bool whole = edit == QLatin1String("set");
  const int from = whole ? 0 : held.Index(start);
  const int to = whole ? static_cast<int>(before.size())
                       : (edit == QLatin1String("insert") ? from : std::max(from, held.Index(end)));
  if (to == from)
    oracle->setCursorPosition(from);
  else
    oracle->setSelection(from, to - from);
  QGuiApplication::clipboard()->setText(text);
  oracle->paste();
  QCOMPARE(oracle->text(), after);
  if (cursor >= 0) QCOMPARE(field->cursorPosition(), oracle->cursorPosition());
  QCOMPARE(field->isUndoAvailable(), oracle->isUndoAvailable());
  if (!oracle->isUndoAvailable()) return;
  field->undo();
  oracle->undo();
  QCOMPARE(field->text(), oracle->text());
  if (cursor >= 0) QCOMPARE(field->text(), before);
}

// fault 6: every method of the text interface counts characters, so an emoji is one.
void AccessibleTextTest::charactersCountWhole() {
  TEdit* field = EditOf(1);
  field->setText("1" + kEmoji + "2");
  QAccessibleTextInterface* iface = TextOf(field);
  QCOMPARE(iface->characterCount(), 3);
  QCOMPARE(iface->text(1, 2), kEmoji);
  QCOMPARE(iface->text(0, -1), "1" + kEmoji + "2");
  QCOMPARE(iface->text(-2, 1), QStringLiteral("1"));
  iface->setCursorPosition(2);
  QCOMPARE(field->cursorPosition(), 3);
  QCOMPARE(iface->cursorPosition(), 2);
  iface->setSelection(0, 1, 2);
  QCOMPARE(field->selectedText(), kEmoji);
  int start = -1;
  int end = -1;
  iface->selection(0, &start, &end);
  QCOMPARE(start, 1);
  QCOMPARE(end, 2);
  // The emoji's box runs from the 1's to the 2's, and its middle is the emoji.
  const QRect one = iface->characterRect(0);
  const QRect emoji = iface->characterRect(1);
  const QRect two = iface->characterRect(2);
  QVERIFY(!emoji.isEmpty());
  QVERIFY2(one.right() < emoji.left() && emoji.right() < two.left(),
           qPrintable(QStringLiteral("%1 %2 %3").arg(one.left()).arg(emoji.left()).arg(two.left())));
  QCOMPARE(iface->characterRect(3), QRect());
  QCOMPARE(iface->offsetAtPoint(emoji.center()), 1);
  QCOMPARE(iface->offsetAtPoint(two.center()), 2);
}

// fault 5: the help text's characters are reported where the layout draws them: each box ends
// where the next begins, and a point at a box's centre is that character.
void AccessibleTextTest::helpTextCharactersTouchAndAreFoundAtTheirCentres() {
  ShowHelp();
  QAccessibleTextInterface* iface = TextOf(helpform->Memo1);
  QVERIFY(iface != nullptr);
  const QString whole = iface->text(0, iface->characterCount());
  const QString line = QStringLiteral("Dit programma ontbindt 4 getallen A,B,C,D");
  const int first = static_cast<int>(whole.indexOf(line));
  QVERIFY(first > 0);
  int apart = 0;
  int missed = 0;
  QStringList found;
  for (int i = first; i < first + line.size(); ++i) {
    const QRect box = iface->characterRect(i);
    QVERIFY2(!box.isEmpty(), qPrintable(QString::number(i)));
    if (i + 1 < first + line.size() && iface->characterRect(i + 1).left() != box.right() + 1)
      ++apart;
    const int at = iface->offsetAtPoint(box.center());
    if (at != i) {
      ++missed;
      found << QStringLiteral("%1 at %2").arg(whole.at(i)).arg(at);
    }
  }
  QVERIFY2(apart == 0, qPrintable(QString::number(apart) + " boxes end apart from the next"));
  QVERIFY2(missed == 0, qPrintable(found.join(", ")));
}

QUENDRIL_UI_TEST_MAIN(AccessibleTextTest)
#include "accessibletext_test.moc"
