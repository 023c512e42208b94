// What a screen reader hears of the windows: names, roles and descriptions, and their changes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TEdit;
class TGroupBox;
class TImage;
class TRowStrip;

// Lets every widget of the program (its own and the standard controls) speak through the program's
// interfaces, which place them in the screen's own pixels. Call before any window is built: a
// change event while a control is built makes Qt pick and keep an interface for it.
void InstallAccessibleFactory();

// Makes the main window speak as a frame, its frames as groupings named by their captions (the
// result frame's name follows its caption), the result field and the status line with what they
// are, and the logo as a link to the project's web site. Call once the controls are built.
void MakeWindowAccessible(QWidget& window, std::initializer_list<TGroupBox*> frames, QLabel& result,
                          QLabel& status, TImage& logo);

// Names a row's entry field and reset button by the strip's row, and makes the strip speak as text
// holding its row's factorisation, announcing each change of it. Call once the rows are bound.
void MakeRowAccessible(TEdit& edit, QToolButton& reset, TRowStrip& strip);

// Makes the help window speak as a dialog and names its text, which a screen reader reads as a
// read-only document.
void MakeHelpAccessible(QWidget& window, QPlainTextEdit& text);
