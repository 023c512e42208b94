// The standard items of the text controls' menus, named in Dutch.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenu;

// Which key a text control's menu shows beside a standard item once named in Dutch.
enum class TMenuKeys {
  kQt,       // the key Qt shows there, where it works as shown
  kWorking,  // the key that works for the item in an entry field, or none
};

// Names the standard items of a text control's context menu in Dutch, like every other text of
// the program and whatever the user's language: Qt's items by the names Qt gives them, or by
// their untranslated texts where it gives none.
void NameStandardItemsInDutch(QMenu& menu, TMenuKeys keys);
