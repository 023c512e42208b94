// "Kopieer" on the answers: a right click on a strip or on the result field copies it as text.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TForm1;

// Gives each factor strip and the result field a context menu with "Kopieer", which puts the
// answer on the clipboard as plain text: "360 = 2^3 * 3^2 * 5" for a strip, "gcd(A,B,D) = 12"
// for the result. The entry fields keep their own menus, and nothing takes the focus.
void AddCopyMenus(TForm1& form);

// What "Kopieer" on the result field copies: the result frame's caption, "=", the divisor; empty
// while the result field is empty.
QString GcdCopyText(const TForm1& form);
