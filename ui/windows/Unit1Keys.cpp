// The main window's key preview: the entry-field filter, Enter along the rows, the lone-0 rule,
// the accelerators and the arrow keys among the command buttons.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

#include "entryrules.h"
#include "keytranslation.h"

void TForm1::FormKeyPress(QObject* Sender, char16_t& Key) {
  if (EntryField(Sender) == nullptr) return;
  const bool digit = IsTypedDigit(Key);
  if (!(Key == 8 || Key == 13 || digit)) Key = 0;
}

void TForm1::Edit1KeyPress(QObject* Sender, char16_t& Key) {
  if (Key != 13) return;
  // Enter goes on to the next row's field, and from the last row to the factor command.
  for (int row = 1; row <= kRowCount; ++row) {
    if (Sender != RowEdit(row)) continue;
    if (row < kRowCount)
      FocusByKeyboard(RowEdit(row + 1));
    else
      FocusByKeyboard(BitBtn3);
    return;
  }
}

void TForm1::Edit1KeyUp(QObject* Sender, int, Qt::KeyboardModifiers) {
  TEdit* edit = EntryField(Sender);
  if (edit != nullptr && edit->text() == QLatin1String("0")) edit->SetText("");
}

TEdit* TForm1::EntryField(QObject* receiver) const {
  for (int row = 1; row <= kRowCount; ++row)
    if (receiver == RowEdit(row)) return RowEdit(row);
  return nullptr;
}

QPushButton* TForm1::CommandButton(QObject* receiver) const {
  for (QPushButton* button : {BitBtn2, BitBtn3, BitBtn4})
    if (receiver == button) return button;
  return nullptr;
}

QPushButton* TForm1::AcceleratorButton(char letter) const {
  if (letter == 0) return nullptr;
  for (QPushButton* button : {BitBtn2, BitBtn3, BitBtn4}) {
    const QString text = button->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < text.size() &&
        text.at(amp + 1).toLower() == QChar::fromLatin1(letter).toLower())
      return button;
  }
  return nullptr;
}

void TForm1::FocusByKeyboard(QWidget* control) {
  // Qt draws the focus cue only in a window that has seen the keyboard move the focus.
  setAttribute(Qt::WA_KeyboardFocusChange);
  control->setFocus(Qt::TabFocusReason);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  // On the window-system path a key comes first to the window object, then to the focused
  // widget; only the second is ours.
  if (!watched->isWidgetType()) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  if (receiver->window() != this) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);

  if (type == QEvent::KeyRelease) {
    // A held key repeats its release; only the real one counts.
    if (EntryField(receiver) != nullptr && !key.isAutoRepeat())
      Edit1KeyUp(receiver, key.key(), key.modifiers());
    return false;
  }
  return PreviewKeyPress(receiver, key);
}

// Answers true when the key is used up here and must not reach receiver.
bool TForm1::PreviewKeyPress(QWidget* receiver, const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;

  // Alt plus a letter is an accelerator, from any control, and never typed into a field.
  if (alt && !ctrl) {
    if (QPushButton* button = AcceleratorButton(AcceleratorLetter(key))) {
      button->click();
      return true;
    }
    return EntryField(receiver) != nullptr && !key.text().isEmpty();
  }

  for (QChar c : TypedText(key)) {
    char16_t ch = c.unicode();
    FormKeyPress(receiver, ch);
    if (ch == 0) return true;
    if (EntryField(receiver) != nullptr) {
      Edit1KeyPress(receiver, ch);
      if (ch == 0) return true;
    }
  }

  QPushButton* focused = CommandButton(receiver);
  if (focused == nullptr) return false;
  const int k = key.key();
  if ((k == Qt::Key_Return || k == Qt::Key_Enter) &&
      !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    focused->click();
    return true;
  }
  if (ctrl) return false;
  if (QPushButton* button = AcceleratorButton(AcceleratorLetter(key))) {
    button->click();
    return true;
  }
  // The arrow keys go round the three command buttons.
  if (k == Qt::Key_Left || k == Qt::Key_Up || k == Qt::Key_Right || k == Qt::Key_Down) {
    QPushButton* order[] = {BitBtn2, BitBtn3, BitBtn4};
    const int at = static_cast<int>(std::find(order, order + 3, focused) - order);
    const int step = (k == Qt::Key_Left || k == Qt::Key_Up) ? 2 : 1;
    FocusByKeyboard(order[(at + step) % 3]);
    return true;
  }
  return false;
}
