// The standard items of the text controls' menus, named in Dutch.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "dutchmenuitems.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

// Rewrites the text of each recognised action in the menu, in place, and leaves separators and
// unrecognised actions as they are. Each action's text is split into label and key, looked up in a
// fixed table, and rebuilt from the Dutch label plus the key that the mode asks for.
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
    // "&Undo\tCtrl+Z" gives shown "Ctrl+Z" and plain "&Undo"; without a tab, shown stays empty.
    if (tab >= 0) {
      shown = plain.mid(tab + 1);
      plain.truncate(tab);
    }
    // The mnemonic mark must go, or "&Undo" would not equal the table's "Undo".
    plain.remove(QLatin1Char('&'));
    for (const TItem& item : kItems) {
      // Either match is enough, so an item with a known object name is found even when its text is
      // translated.
      if (action->objectName() != QLatin1String(item.name) && plain != QLatin1String(item.english))
        continue;
      QString text = QString::fromUtf8(item.dutch);
      // With kWorking, Qt's key is dropped even where the table has none: Undo then shows no key.
      if (keys == TMenuKeys::kWorking && !item.working.isEmpty())
        text += QLatin1Char('\t') + item.working.toString(QKeySequence::NativeText);
      else if (keys == TMenuKeys::kQt && !shown.isEmpty())
        text += QLatin1Char('\t') + shown;
      action->setText(text);
      break;
    }
  }
}
