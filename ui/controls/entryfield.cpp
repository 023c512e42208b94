// The entry field seen by the engine through its text, and by the user through the keyboard.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entryfield.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMenu>
#include <QValidator>
#include <algorithm>

#include "utf8text.h"

namespace {

// A line break of any kind: LF, VT, FF, CR, NEL and the Unicode line and paragraph separators.
bool IsLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Keeps a field's text on one line and to a number of characters. A QLineEdit's own limit counts
// UTF-16 units and cuts a pasted character outside the basic plane in two. This one runs after
// every change, whatever made it (keys, pastes, the accessibility bus, a set text), and cuts what
// went in last: the characters just before the cursor, where a typed or pasted text ends.
class TCharacterLimit : public QValidator {
 public:
  TCharacterLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

  State validate(QString& input, int& pos) const override {
    // A line break becomes a space (CR LF one space), so a pasted column of numbers stays
    // visibly apart and the error box quotes it on one line.
    for (qsizetype i = 0; i < input.size(); ++i) {
      if (!IsLineBreak(input.at(i))) continue;
      if (input.at(i) == QLatin1Char('\r') && i + 1 < input.size() &&
          input.at(i + 1) == QLatin1Char('\n')) {
        input.remove(i + 1, 1);
        if (pos > i + 1) --pos;
      }
      input[i] = QLatin1Char(' ');
    }
    qsizetype count = 0;
    for (qsizetype i = 0; i < input.size(); ++i)
      if (!input.at(i).isLowSurrogate() || i == 0 || !input.at(i - 1).isHighSurrogate()) ++count;
    qsizetype excess = count - limit_;
    if (excess <= 0) return Acceptable;
    // Cut whole characters ending at the cursor; should the cursor stand at the front, from the
    // end of the text.
    qsizetype end = pos > 0 ? pos : input.size();
    qsizetype begin = end;
    while (excess > 0 && begin > 0) {
      --begin;
      if (begin > 0 && input.at(begin).isLowSurrogate() && input.at(begin - 1).isHighSurrogate())
        --begin;
      --excess;
    }
    while (excess > 0) {  // more than the text before the cursor: cut from the end as well
      qsizetype last = input.size() - 1;
      if (last > end && input.at(last).isLowSurrogate() && input.at(last - 1).isHighSurrogate())
        --last;
      input.truncate(last);
      --excess;
    }
    input.remove(begin, end - begin);
    pos = static_cast<int>(begin);
    return Acceptable;
  }

 private:
  int limit_;
};

}  // namespace

bool IsTypedDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // Input methods (dead keys, Compose, a virtual keyboard) may commit text here; a keyboard that
  // asks is told that digits are all the field takes, and inputMethodEvent keeps to that.
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
  setAcceptDrops(false);
  // The field's text runs left to right whatever the desktop's language; Qt still reorders a
  // right-to-left run or one a pasted direction mark opens (the error box quotes the text in the
  // order held).
  setLayoutDirection(Qt::LeftToRight);
  setValidator(new TCharacterLimit(maxChars_, this));
}

void TEdit::inputMethodEvent(QInputMethodEvent* event) {
  // A commit is typed text: it goes in only when it is digits, and a lone 0 it leaves goes, as a
  // typed one does. Nothing is shown while a character is being composed.
  const QString commit = event->commitString();
  const bool digits = !commit.isEmpty() && event->replacementLength() == 0 &&
                      std::all_of(commit.begin(), commit.end(),
                                  [](QChar c) { return IsTypedDigit(c.unicode()); });
  QInputMethodEvent taken;
  if (digits) taken.setCommitString(commit);
  QLineEdit::inputMethodEvent(&taken);
  if (digits && text() == QLatin1String("0")) SetText("");
  event->accept();
}

void TEdit::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void TEdit::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }
void TEdit::dropEvent(QDropEvent* event) { event->ignore(); }

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != QLineEdit::text()) setText(t);
}

void TEdit::SetMaxLength(int chars) {
  maxChars_ = chars;
  // Qt's own limit, in UTF-16 units, stays wide enough for the characters the validator allows.
  setMaxLength(2 * chars);
  setValidator(new TCharacterLimit(chars, this));
}

void NameStandardItemsInDutch(QMenu& menu, TMenuKeys keys) {
  struct TItem {
    const char* name;
    const char* english;
    const char* dutch;
    QKeySequence working;  // the key that does the same in an entry field, if any
  };
  static const TItem kItems[] = {
      {"edit-undo", "Undo", "&Ongedaan maken", {}},
      {"edit-redo", "Redo", "Opn&ieuw", {}},
      {"edit-cut", "Cut", "K&nippen", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
      {"edit-copy", "Copy", "&Kopi\u00ebren", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
      {"edit-paste", "Paste", "&Plakken", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
      {"edit-delete", "Delete", "&Verwijderen", {}},
      {"select-all", "Select All", "&Alles selecteren", {}},
      {"link-copy", "Copy Link Location", "&Linklocatie kopi\u00ebren", {}},
  };
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    QString plain = action->text();
    QString shown;
    const qsizetype tab = plain.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
      shown = plain.mid(tab + 1);
      plain.truncate(tab);
    }
    plain.remove(QLatin1Char('&'));
    for (const TItem& item : kItems) {
      if (action->objectName() != QLatin1String(item.name) && plain != QLatin1String(item.english))
        continue;
      QString text = QString::fromUtf8(item.dutch);
      if (keys == TMenuKeys::kWorking && !item.working.isEmpty())
        text += QLatin1Char('\t') + item.working.toString(QKeySequence::NativeText);
      else if (keys == TMenuKeys::kQt && !shown.isEmpty())
        text += QLatin1Char('\t') + shown;
      action->setText(text);
      break;
    }
  }
}

QMenu* TEdit::CreateContextMenu() {
  // Each item shows beside it the key that works for it in this field: the keys Qt would show
  // (Ctrl+Z, Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+A) type control characters the window discards.
  QMenu* menu = createStandardContextMenu();
  NameStandardItemsInDutch(*menu, TMenuKeys::kWorking);
  emit ContextMenuOpening(*menu);
  return menu;
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
