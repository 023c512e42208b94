// The window colours by their usual names (clBtnFace, clNavy, ...), as exact RGB values.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// System colours, fixed at their usual desktop defaults so every machine draws the same window.
inline const QColor clBtnFace{240, 240, 240};
inline const QColor clWindow{255, 255, 255};
inline const QColor clWindowText{0, 0, 0};
inline const QColor clInfoBk{255, 255, 225};

// Fixed colours.
inline const QColor clBlack{0, 0, 0};
inline const QColor clNavy{0, 0, 128};
inline const QColor clBlue{0, 0, 255};
inline const QColor clRed{255, 0, 0};
inline const QColor clGreen{0, 128, 0};
inline const QColor clPurple{128, 0, 128};

// The palette every window and control starts from, whatever the desktop's colour scheme: the
// light palette of the Fusion style, as on a desktop without a scheme of its own (white fields
// with black text), with every role of every group set, so that nothing falls through to the
// desktop's colours. A dark scheme would otherwise give the fields a dark ground under the black
// text the window asks for.
QPalette FixedPalette();
