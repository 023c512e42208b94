// The program's icon, which both windows and the application show.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's icon: the 16-colour 32-pixel picture, and the smoothed sizes from 16 to 256
// pixels, so that a scaled screen or a large task switcher takes a sharp one.
QIcon ProgramIcon();
