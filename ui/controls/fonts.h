// The window font families mapped onto fonts this machine has, with matching widths.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <string_view>

// Registers the fonts the program brings in from outside the system font path. Call once after the
// application object exists and before the first window is built; later calls do nothing.
void LoadFonts();

// A font of family ("Arial", "Courier" or "MS Sans Serif"; any other name is asked for as it
// stands) whose characters are pixelHeight pixels high.
QFont MakeFont(std::string_view family, int pixelHeight, bool bold = false);

