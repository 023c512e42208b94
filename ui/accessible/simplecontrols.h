// What a screen reader hears of the simple controls: buttons, labels, scroll bars, frames, the logo
// and the error box.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractButton;
class QAccessibleInterface;
class QLabel;
class QMessageBox;
class QScrollBar;
class TGroupBox;
class TImage;

// A push or tool button, named by its text and pressed by its action or its access key.
QAccessibleInterface* NewButtonAccessible(QAbstractButton* button);
// A label: static text, or a picture that tells its size and place.
QAccessibleInterface* NewLabelAccessible(QLabel* label);
// A scroll bar, whose value is how far it is scrolled.
QAccessibleInterface* NewScrollBarAccessible(QScrollBar* bar);
// A frame: a grouping named by its caption.
QAccessibleInterface* NewGroupBoxAccessible(TGroupBox* frame);
// A picture that is a link (the logo), followed by its press action.
QAccessibleInterface* NewLinkAccessible(TImage* picture);
// The error box: an alert named by its caption whose value is its message.
QAccessibleInterface* NewMessageBoxAccessible(QMessageBox* box);
