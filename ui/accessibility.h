// What a screen reader hears of the windows: names, roles and descriptions, and their changes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TForm1;
class Thelpform;

// Lets the program's own widgets (frames, strips, logo) speak through the interfaces below. Call
// before any window is built: a change event while a control is built makes Qt pick and keep an
// interface for it.
void InstallAccessibleFactory();

// Names the main window's controls for assistive technology and makes the frames, strips and logo
// speak as what they are: frames as groupings named by their captions (the result frame's name
// follows its caption), strips as text holding their factorisation, the logo as a link. Call once
// the window's controls are built and bound to the rows.
void MakeAccessible(TForm1& form);

// Names the help window's text, which a screen reader reads as a read-only document.
void MakeAccessible(Thelpform& help);
