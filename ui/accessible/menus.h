// What a screen reader hears of the popup menus: the menu, and each of its items placed where the
// menu draws it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleInterface;
class QMenu;

// A popup menu, whose items are its children.
QAccessibleInterface* NewMenuAccessible(QMenu* menu);
