// What the windows take from the application object: the look, the title and the error box.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// A PNG picture of the program's own resources, read by the built-in PNG reader alone: naming the
// format and turning off detection keeps Qt from opening every image plugin the machine has
// installed to ask it about the file (a cost paid before the first paint otherwise).
QPixmap ProgramPicture(const QString& path);

// The program's icon: the 16-colour 32-pixel picture, and the smoothed sizes from 16 to 256
// pixels, so that a scaled screen or a large task switcher takes a sharp one. Made once; every
// window shares it.
QIcon ProgramIcon();

// Sets what every window of the program shares: the desktop file name, the widget style, its
// fixed palette, the icon, the fonts, and Shift+F10 for the context menu. Call right after the
// application object is made and before any window is built.
void SetUpApplication();

// The title made from a program file's path: the directory dropped, the name cut at its first ".",
// every character after the first in lower case ("/opt/bin/QUENDRIL.EXE" gives "Quendril").
QString TitleFromProgramPath(const QString& path);

// The running program's title, made from its own file name; the error box shows it as caption.
QString ApplicationTitle();

// The text the error box shows for message: a "." is appended when message is not empty and its
// last character comes after "." in the character table.
QString ErrorBoxText(const QString& message);

// The error box's text as it is shown: every invisible character (controls such as a zero byte,
// format characters such as a zero-width space or a direction override, line and paragraph
// separators) spelled out as <U+XXXX>, and a text holding right-to-left characters put in a
// left-to-right override, so that the characters stand left to right in the order held.
QString ErrorBoxShownText(const QString& text);

// Shows message in an application-modal box captioned with the application title, with the stop
// icon and one OK button, and returns once it is closed. The text is shown as plain text, so a
// pasted "<b>" stays what it is, in its shown form (ErrorBoxShownText). The copy key (Ctrl+C,
// Ctrl+Ins) puts caption and message on the clipboard exactly as they are.
void ShowErrorBox(const QString& message);
