// The entry field on its own: its character limit and its context menu.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QAction>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <memory>

#include "entryfield.h"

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

 private:
  std::unique_ptr<QWidget> window_;
  TEdit* edit_ = nullptr;
};

void EntryFieldTest::init() {
  window_ = std::make_unique<QWidget>();
  edit_ = new TEdit(window_.get());
  edit_->SetMaxLength(18);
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

QTEST_MAIN(EntryFieldTest)
#include "entryfield_test.moc"
