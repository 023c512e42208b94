// The logo drawn from shapes and lettering rather than pixels, for screens that scale the window.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPainter;

// Draws the logo into the 79 x 19 box at the painter's origin: the four coloured squares of the
// mark and "Quendril" in bold navy lettering, placed where the pixel picture has them. Nothing
// else is painted, so the window shows through around them.
void DrawLogo(QPainter& painter);
