// What every window of the program shares, set on the application object at start-up.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Sets what every window of the program shares: the desktop file name, the widget style, its
// fixed palette, the icon, the fonts, and Shift+F10 for the context menu. Call right after the
// application object is made and before any window is built.
void SetUpApplication();
