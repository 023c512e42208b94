// What a screen reader hears of the text controls, and what it may change in them: the entry
// fields (editable, each change a paste) and the help text (read-only, read line by line).
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleInterface;
class TEdit;
class TMemo;

// The interface of an entry field: editable text whose value is the field's text.
QAccessibleInterface* NewEditAccessible(TEdit* edit);

// The interface of the help text: a read-only text, read by its lines as laid out.
QAccessibleInterface* NewMemoAccessible(TMemo* memo);
