// Which keys type a character, and which letter a key stands for as an accelerator: the one rule
// both windows' key previews follow.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class QKeyEvent;

// The characters a key press types, as a key preview sees them; empty when the key types none.
// Enter types 13 (10 with Ctrl), backspace 8 (127 with Ctrl), Escape 27, Ctrl plus a letter its
// control code (1 to 26) and Ctrl plus a digit or sign 31; any other key types the text the
// window system gave it. Tab types nothing, and neither do the editing keys (Delete, Insert,
// Home, End, the arrows, with or without Shift): some window systems hand them a control
// character as text (X11 gives Delete U+007F), which is no character any key types here.
QString TypedText(const QKeyEvent& key);

// The Latin letter ('a' to 'z') a key stands for as an accelerator, or 0. A key of a Latin layout
// stands for its own letter; a letter key of another layout (Cyrillic, Hebrew, Greek) for the
// letter at its place on a US keyboard, found through its key code where the window system
// reports XKB key codes.
char AcceleratorLetter(const QKeyEvent& key);
// The same, with xkbKeyCodes saying whether the key's native scan code is an XKB key code.
char AcceleratorLetter(const QKeyEvent& key, bool xkbKeyCodes);

// The Latin letter at an XKB key code (the Linux input code plus 8) on a US keyboard, or 0.
char LatinLetterAtKeyCode(quint32 keyCode);
