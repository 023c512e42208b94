// The error box: the message as shown, captioned with the running program's title.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The title made from a program file's path: the directory dropped, the name cut at its first ".",
// every character after the first in lower case ("/opt/bin/QUENDRIL.EXE" gives "Quendril").
QString TitleFromProgramPath(const QString& path);

// The running program's title, made from its own file name; the error box shows it as caption.
QString ApplicationTitle();

// The text the error box shows for message: a "." is appended when message is not empty and its
// last character comes after "." in the character table.
QString ErrorBoxText(const QString& message);

// The error box's text as it is shown: every invisible character (controls such as a zero byte,
// line and paragraph separators, and whatever draws nothing by DrawsNothing's rule: format
// characters such as a zero-width space or a direction override, variation selectors, fillers, a
// mark with no base) spelled out as <U+XXXX>, and a text holding right-to-left characters put in a
// left-to-right override, so that the characters stand left to right in the order held.
QString ErrorBoxShownText(const QString& text);

// Shows message in an application-modal box captioned with the application title, with the stop
// icon and one OK button, and returns once it is closed. The text is shown as plain text, so a
// pasted "<b>" stays what it is, in its shown form (ErrorBoxShownText). The copy key (Ctrl+C,
// Ctrl+Ins) puts caption and message on the clipboard exactly as they are.
void ShowErrorBox(const QString& message);
