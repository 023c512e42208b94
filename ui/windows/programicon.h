// The program's icon and pictures, which both windows and the application show.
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

// The same icon at the sizes a title bar or a task bar draws, up to 64 pixels: what a window shows
// until it is on screen. The larger pictures are nine tenths of the icon's pixels, and the window
// system is sent every size a window's icon has.
QIcon SmallProgramIcon();
