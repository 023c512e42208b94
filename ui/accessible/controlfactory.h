// Which interface each control speaks through: the one place that picks it by the control's kind.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleInterface;
class QWidget;

// The interface for a control of the program's (an entry field, the help text, a frame, the logo)
// or a standard control in the windows, the error box and the menus, asked with the widget's own
// class; none for a kind of control they do not hold (which keeps Qt's own).
QAccessibleInterface* ControlAccessible(QWidget* widget);
