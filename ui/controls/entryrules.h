// The rules every way of entering text into a field keeps, whatever it comes by: one line, a
// number of whole characters, and from the keys and input methods digits alone.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QValidator>

class QInputMethodEvent;

// Whether typing may put character c into a field: the digits 0 to 9 and nothing else, whether
// the character comes from a key or from an input method.
bool IsTypedDigit(char16_t c);

// Keeps a field's text on one line and to a number of characters. A QLineEdit's own limit counts
// UTF-16 units and cuts a pasted character outside the basic plane in two. This one runs after
// every change, whatever made it (keys, pastes, the accessibility bus, a set text), and cuts what
// went in last: the characters just before the cursor, where a typed or pasted text ends.
class TCharacterLimit : public QValidator {
 public:
  TCharacterLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

  State validate(QString& input, int& pos) const override;

 private:
  int limit_;
};

// What an input method's event puts into a field: its commit when that is digits and replaces
// nothing, else nothing (nor anything while a character is being composed).
QString CommittedDigits(const QInputMethodEvent& event);
