// "Kopieer" on the answers: a right click on a strip or on the result field copies it as text.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class TEdit;
class TGroupBox;
class TRowStrip;

// Gives strip a context menu with "Kopieer", which puts its row's factorisation on the clipboard
// as plain text ("360 = 2^3 * 3^2 * 5"). A strip does not take the focus, so the keyboard reaches
// the copies through the row's entry field: its own menu (Shift+F10 or the Menu key) ends with
// "Kopieer ontbinding" for the strip and "Kopieer ggd" for the result (see AddResultCopyMenu).
void AddRowCopyMenus(TEdit& edit, TRowStrip& strip, const TGroupBox& resultFrame,
                     const QLabel& result);

// Gives the result field a context menu with "Kopieer", which puts the result on the clipboard as
// plain text ("gcd(A,B,D) = 12"). The result field does not take the focus either.
void AddResultCopyMenu(const TGroupBox& resultFrame, QLabel& result);

// What "Kopieer" on the result field copies: the result frame's caption, "=", the divisor; empty
// while the result field is empty.
QString GcdCopyText(const TGroupBox& resultFrame, const QLabel& result);
