// The entry field on its own: its character limit, its context menu, and how it draws a text Qt
// would reorder.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QAction>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QtMath>
#include <memory>

#include "entryfield.h"
#include "fonts.h"

class EntryFieldTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void limit_data();
  void limit();
  void contextMenuShowsWorkingKeys();
  void contextMenuInDutch();
  void inputMethodCommit_data();
  void inputMethodCommit();
  void lineBreaks_data();
  void lineBreaks();
  void dropIsRefused();
  void heldOrder_data();
  void heldOrder();
  void heldOrderMouse();

 private:
  // A plain Qt field beside the entry field, alike in size, font and direction, that draws a
  // reference text in its own way.
  QLineEdit* Reference(const QString& text);

  std::unique_ptr<QWidget> window_;
  TEdit* edit_ = nullptr;
};

void EntryFieldTest::init() {
  window_ = std::make_unique<QWidget>();
  edit_ = new TEdit(window_.get());
  edit_->SetMaxLength(18);
  edit_->setFont(MakeFont("Courier", 16));  // as in the main window
  window_->show();
  edit_->setFocus();
}

void EntryFieldTest::limit_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("after");
  const QString emoji = QStringLiteral("\U0001F600");
  QTest::newRow("fits") << "" << 0 << "123" << "123";
  QTest::newRow("cut to 18") << "" << 0 << "12345678901234567890" << "123456789012345678";
  QTest::newRow("fault 7: an emoji as the 18th character goes in whole")
      << "" << 0 << QStringLiteral("12345678901234567") + emoji
      << QStringLiteral("12345678901234567") + emoji;
  QTest::newRow("fault 7: an emoji past the 18th character stays out whole")
      << "" << 0 << QStringLiteral("123456789012345678") + emoji << "123456789012345678";
  QTest::newRow("fault 7: emojis count one each")
      << "" << 0 << emoji.repeated(20) << emoji.repeated(18);
  QTest::newRow("into the middle: what does not fit is cut from the paste")
      << "1234567890123456" << 8 << "abcd" << "12345678ab90123456";
  QTest::newRow("a full field takes nothing") << "123456789012345678" << 3 << "9"
                                              << "123456789012345678";
  QTest::newRow("fault 7: a zero byte is a character")
      << "" << 0 << QStringLiteral("12") + QChar(0) + QStringLiteral("34")
      << QStringLiteral("12") + QChar(0) + QStringLiteral("34");
}

void EntryFieldTest::limit() {
  QFETCH(QString, before);
  QFETCH(int, cursor);
  QFETCH(QString, pasted);
  QFETCH(QString, after);
  edit_->setText(before);
  edit_->setCursorPosition(cursor);
  edit_->insert(pasted);
  QCOMPARE(edit_->text(), after);
  QCOMPARE(edit_->MaxLength(), 18);
}

void EntryFieldTest::contextMenuShowsWorkingKeys() {
  QGuiApplication::clipboard()->setText(QStringLiteral("1"));
  edit_->setText(QStringLiteral("12"));
  edit_->selectAll();
  std::unique_ptr<QMenu> menu(edit_->CreateContextMenu());
  QStringList seen;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) seen << action->text().remove(QLatin1Char('&'));
  // fault 8: Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V and Ctrl+A do nothing in these fields.
  for (const QString& item : seen) {
    const QString key = item.section(QLatin1Char('\t'), 1);
    QVERIFY2(!key.startsWith(QLatin1String("Ctrl+")) || key == QLatin1String("Ctrl+Ins"),
             qPrintable(item));
  }
  QVERIFY2(seen.contains(QStringLiteral("Knippen\tShift+Del")), qPrintable(seen.join(" | ")));
  QVERIFY2(seen.contains(QString::fromUtf8("Kopi\u00ebren\tCtrl+Ins")),
           qPrintable(seen.join(" | ")));
  QVERIFY2(seen.contains(QStringLiteral("Plakken\tShift+Ins")), qPrintable(seen.join(" | ")));
}

void EntryFieldTest::contextMenuInDutch() {
  // Every other text of the program is Dutch, and so is the field's menu, whatever the user's
  // language: each item once, in Qt's order, with its own access letter.
  edit_->setText(QStringLiteral("12"));
  std::unique_ptr<QMenu> menu(edit_->CreateContextMenu());
  QStringList items;
  QString letters;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    const QString text = action->text();
    items << QString(text).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
    QVERIFY2(!letters.contains(text.at(amp + 1).toLower()), qPrintable(text));
    letters += text.at(amp + 1).toLower();
  }
  const QStringList dutch = {QStringLiteral("Ongedaan maken"), QStringLiteral("Opnieuw"),
                             QStringLiteral("Knippen"),        QString::fromUtf8("Kopi\u00ebren"),
                             QStringLiteral("Plakken"),        QStringLiteral("Verwijderen"),
                             QStringLiteral("Alles selecteren")};
  QCOMPARE(items, dutch);
}

void EntryFieldTest::inputMethodCommit_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("committed");
  QTest::addColumn<QString>("after");
  QTest::newRow("digits go in") << "12" << "34" << "1234";
  QTest::newRow("fault 1: a dead key's letter stays out") << "12" << QStringLiteral("\u00EA") << "12";
  QTest::newRow("fault 1: a composed fraction stays out") << "12" << QStringLiteral("\u00BD")
                                                          << "12";
  QTest::newRow("fault 1: a superscript digit stays out") << "12" << QStringLiteral("\u00B9")
                                                          << "12";
  QTest::newRow("fault 1: a full-width digit stays out") << "12" << QStringLiteral("\uFF11")
                                                         << "12";
  QTest::newRow("fault 1: digits with a letter stay out") << "12" << "3e" << "12";
  QTest::newRow("a lone committed 0 goes, as a typed one") << "" << "0" << "";
  QTest::newRow("a committed 0 after digits stays") << "1" << "0" << "10";
}

void EntryFieldTest::inputMethodCommit() {
  QFETCH(QString, before);
  QFETCH(QString, committed);
  QFETCH(QString, after);
  edit_->setText(before);
  edit_->end(false);
  QVERIFY(edit_->inputMethodHints() & Qt::ImhDigitsOnly);
  QInputMethodEvent preedit(QStringLiteral("^"), {});
  QApplication::sendEvent(edit_, &preedit);
  QCOMPARE(edit_->text(), before);
  QInputMethodEvent commit;
  commit.setCommitString(committed);
  QApplication::sendEvent(edit_, &commit);
  QCOMPARE(edit_->text(), after);
}

void EntryFieldTest::lineBreaks_data() {
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("held");
  QTest::newRow("fault 10: LF") << "12\n34" << "12 34";
  QTest::newRow("fault 10: CR LF is one break") << "12\r\n34\r\n" << "12 34 ";
  QTest::newRow("fault 10: CR") << "12\r34" << "12 34";
  QTest::newRow("fault 10: line and paragraph separators")
      << QStringLiteral("1\u20282\u20293\u00854") << "1 2 3 4";
  QTest::newRow("a tab stays what it is") << "1\t2" << "1\t2";
}

void EntryFieldTest::lineBreaks() {
  QFETCH(QString, pasted);
  QFETCH(QString, held);
  // Pasted, set, and set through the accessibility bus: the field holds one line each way.
  edit_->clear();
  edit_->insert(pasted);
  QCOMPARE(edit_->text(), held);
  edit_->setText(pasted);
  QCOMPARE(edit_->text(), held);
  edit_->clear();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit_);
  QVERIFY(iface != nullptr && iface->editableTextInterface() != nullptr);
  iface->editableTextInterface()->insertText(0, pasted);
  QCOMPARE(edit_->text(), held);
}

void EntryFieldTest::dropIsRefused() {
  edit_->setText(QStringLiteral("12"));
  QMimeData data;
  data.setText(QStringLiteral("a\nb"));
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(edit_, &drop);
  QVERIFY(!drop.isAccepted());
  QCOMPARE(edit_->text(), QStringLiteral("12"));
}

QLineEdit* EntryFieldTest::Reference(const QString& text) {
  auto* reference = new QLineEdit(window_.get());
  reference->setFont(edit_->font());
  // A text whose first letter runs right to left runs so in a Qt field, aligned to its right
  // unless asked for the opposite; its override still puts every character in the order held.
  if (text.isRightToLeft()) reference->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  reference->setGeometry(edit_->geometry().translated(0, edit_->height() + 10));
  reference->setText(text);
  reference->show();
  return reference;
}

void EntryFieldTest::heldOrder_data() {
  // The entry field draws `held` in held order, left to right, as a plain Qt field draws
  // `reference`: invisible characters as white squares, other text after a left-to-right
  // override (one position more there).
  QTest::addColumn<QString>("held");
  QTest::addColumn<QString>("reference");
  QTest::addColumn<int>("shift");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("selectionStart");
  QTest::addColumn<int>("selectionLength");
  QTest::addColumn<bool>("focused");
  const QString square = QStringLiteral("\u25A1");
  const QString lro = QStringLiteral("\u202D");
  const QString hebrew = QStringLiteral("1\u05D0\u05D1\u05D22");
  const QString longDigits = QStringLiteral("1234567890").repeated(5);
  QTest::newRow("fault 4: a right-to-left override is a square before the digits")
      << QStringLiteral("\u202E123") << square + "123" << 0 << 4 << 0 << 0 << false;
  QTest::newRow("fault 4: a zero-width space is a square")
      << QStringLiteral("1\u200B2") << "1" + square + "2" << 0 << 3 << 0 << 0 << false;
  QTest::newRow("fault 4: an invisible character outside the basic plane is one square")
      << QStringLiteral("1\U000E00412") << "1" + square + QStringLiteral("\u200B2") << 0 << 4
      << 0 << 0 << false;
  // Characters that draw nothing without being format characters, and marks with no base.
  for (const auto& [name, character] : std::initializer_list<std::pair<const char*, QString>>{
           {"fault 4: a combining grapheme joiner is a square", QStringLiteral("\u034F")},
           {"fault 4: a variation selector is a square", QStringLiteral("\uFE0F")},
           {"fault 4: a Mongolian variation selector is a square", QStringLiteral("\u180B")},
           {"fault 4: a Khmer inherent vowel is a square, the digits drawn",
            QStringLiteral("\u17B4")},
           {"fault 4: a Hangul filler is a square", QStringLiteral("\u115F")},
           {"fault 4: a halfwidth Hangul filler is a square", QStringLiteral("\uFFA0")},
           {"fault 4: a Bengali sign after a digit has no base: a square, the digits drawn",
            QStringLiteral("\u09CD")}})
    QTest::newRow(name) << "1" + character + "2" << "1" + square + "2" << 0 << 3 << 0 << 0
                        << false;
  QTest::newRow("fault 4: a variation selector outside the basic plane is one square")
      << QStringLiteral("1\U000E01002") << "1" + square + QStringLiteral("\u200B2") << 0 << 4
      << 0 << 0 << false;
  QTest::newRow("fault 4: a combining accent at the start has no base: a square")
      << QStringLiteral("\u030112") << square + "12" << 0 << 3 << 0 << 0 << false;
  QTest::newRow("fault 4: Hebrew letters stand in the order held")
      << hebrew << lro + hebrew << 1 << 5 << 0 << 0 << false;
  QTest::newRow("the cursor between invisible characters, where it is drawn")
      << QStringLiteral("1\u202E2\u200B3") << "1" + square + "2" + square + "3" << 0 << 2 << 0
      << 0 << true;
  QTest::newRow("the selection of a field without focus")
      << QStringLiteral("\u202E123") << square + "123" << 0 << 0 << 1 << 2 << false;
  QTest::newRow("a long text scrolls to the cursor at its end")
      << QStringLiteral("\u202E") + longDigits << square + longDigits << 0 << 51 << 0 << 0
      << true;
  QTest::newRow("and back to the cursor at its start")
      << QStringLiteral("\u202E") + longDigits << square + longDigits << 0 << 0 << 0 << 0
      << true;
}

void EntryFieldTest::heldOrder() {
  QFETCH(QString, held);
  QFETCH(QString, reference);
  QFETCH(int, shift);
  QFETCH(int, cursor);
  QFETCH(int, selectionStart);
  QFETCH(int, selectionLength);
  QFETCH(bool, focused);
  edit_->SetMaxLength(60);
  QLineEdit* plain = Reference(reference);
  const auto arrange = [&](QLineEdit& field, int offset) {
    field.setText(field.text());  // the cursor at the end first, as after a paste
    field.grab();
    if (selectionLength > 0)
      field.setSelection(selectionStart + offset, selectionLength);
    else
      field.setCursorPosition(cursor + offset);
  };
  edit_->setText(held);
  QCOMPARE(edit_->text(), held);
  arrange(*edit_, 0);
  arrange(*plain, shift);
  // Each field drawn with the focus when the row asks for it, at the start of the cursor's blink.
  QImage mine;
  QImage theirs;
  for (QLineEdit* field : {static_cast<QLineEdit*>(edit_), plain}) {
    if (focused) {
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
    } else {
      window_->setFocus();
      QTRY_VERIFY(!field->hasFocus());
    }
    (field == plain ? theirs : mine) = field->grab().toImage();
  }
  QCOMPARE(mine.size(), theirs.size());
  if (shift == 0) {
    QVERIFY2(mine == theirs, "the entry field draws its text unlike the reference");
  } else {
    // The reference's override, drawn from a fallback font, makes its line a pixel taller below,
    // so its text may stand a pixel higher: inside the frames, one of the two drawings moved up
    // or down by a pixel or two must be the other.
    const int inset = qCeil(4 * mine.devicePixelRatio());
    const QRect inside = mine.rect().adjusted(inset, inset, -inset, -inset);
    bool same = false;
    for (int dy = -inset / 2; dy <= inset / 2 && !same; ++dy)
      same = mine.copy(inside) == theirs.copy(inside.translated(0, dy));
    QVERIFY2(same, "the entry field draws its text unlike the reference");
  }
  delete plain;
}

void EntryFieldTest::heldOrderMouse() {
  // A click puts the cursor where the letters are drawn in held order, a drag selects what it
  // passes over, a double click selects the word under the pointer and a third click everything.
  const QString held = QStringLiteral("12 \u05D0\u05D1\u05D2 34");
  edit_->clear();
  const int start = edit_->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  edit_->setText(held);
  const auto press = [&](QEvent::Type type, int position, Qt::MouseButtons buttons) {
    const int x = start + edit_->fontMetrics().horizontalAdvance(QStringLiteral("\u202D") +
                                                                  held.left(position));
    const QPointF at(x, edit_->height() / 2);
    QMouseEvent event(type, at, edit_->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(edit_, &event);
  };
  for (int position = 0; position <= held.size(); ++position) {
    press(QEvent::MouseButtonPress, position, Qt::LeftButton);
    press(QEvent::MouseButtonRelease, position, Qt::NoButton);
    QCOMPARE(edit_->cursorPosition(), position);
  }
  press(QEvent::MouseButtonPress, 4, Qt::LeftButton);
  press(QEvent::MouseMove, 8, Qt::LeftButton);
  press(QEvent::MouseButtonRelease, 8, Qt::NoButton);
  QCOMPARE(edit_->selectedText(), held.mid(4, 4));
  QCOMPARE(edit_->cursorPosition(), 8);
  press(QEvent::MouseButtonDblClick, 4, Qt::LeftButton);
  QCOMPARE(edit_->selectedText(), held.mid(3, 3));
  press(QEvent::MouseButtonPress, 4, Qt::LeftButton);  // the third click, at once
  press(QEvent::MouseButtonRelease, 4, Qt::NoButton);
  QCOMPARE(edit_->selectedText(), held);
}

QTEST_MAIN(EntryFieldTest)
#include "entryfield_test.moc"
