// The entry field seen by the engine through its text, and by the user through the keyboard.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "entryfield.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QValidator>

#include "qtext.h"

namespace {

// Keeps a field's text to a number of characters. A QLineEdit's own limit counts UTF-16 units
// and cuts a pasted character outside the basic plane in two. This one runs after every change
// and cuts what went in last: the characters just before the cursor, where a typed or pasted
// text ends.
class TCharacterLimit : public QValidator {
 public:
  TCharacterLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

  State validate(QString& input, int& pos) const override {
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

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
}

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

QMenu* TEdit::CreateContextMenu() {
  // The standard items by the names Qt gives them, or by their untranslated texts where it gives
  // none: the Dutch text, and the key that works for it in this field.
  struct TItem {
    const char* name;
    const char* english;
    const char* dutch;
    QKeySequence working;
  };
  static const TItem kItems[] = {
      {"edit-undo", "Undo", "&Ongedaan maken", {}},
      {"edit-redo", "Redo", "Opn&ieuw", {}},
      {"edit-cut", "Cut", "K&nippen", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
      {"edit-copy", "Copy", "&Kopi\u00ebren", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
      {"edit-paste", "Paste", "&Plakken", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
      {"edit-delete", "Delete", "&Verwijderen", {}},
      {"select-all", "Select All", "&Alles selecteren", {}},
  };
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    QString plain = action->text();
    const qsizetype tab = plain.indexOf(QLatin1Char('\t'));
    if (tab >= 0) plain.truncate(tab);
    plain.remove(QLatin1Char('&'));
    for (const TItem& item : kItems) {
      if (action->objectName() != QLatin1String(item.name) && plain != QLatin1String(item.english))
        continue;
      QString text = QString::fromUtf8(item.dutch);
      if (!item.working.isEmpty())
        text += QLatin1Char('\t') + item.working.toString(QKeySequence::NativeText);
      action->setText(text);
      break;
    }
  }
  if (OnContextMenu) OnContextMenu(*menu);
  return menu;
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
