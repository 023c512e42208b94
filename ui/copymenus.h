// "Kopieer" on the answers: a right click on a strip or on the result field copies it as text.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TForm1;

// Gives each factor strip and the result field a context menu with "Kopieer", which puts the
// answer on the clipboard as plain text: "360 = 2^3 * 3^2 * 5" for a strip, "gcd(A,B,D) = 12"
// for the result. Neither takes the focus, so the keyboard reaches both copies through the
// entry fields: each field's own menu (Shift+F10 or the Menu key) ends with "Kopieer ontbinding"
// for its row's strip and "Kopieer ggd" for the result.
void AddCopyMenus(TForm1& form);

// What "Kopieer" on the result field copies: the result frame's caption, "=", the divisor; empty
// while the result field is empty.
QString GcdCopyText(const TForm1& form);
