// The main window's key preview: the entry-field filter, Enter along the rows, the lone-0 rule,
// the accelerators and the arrow keys among the command buttons.
#include "Unit1.h"

#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <optional>

namespace {

// The character a key press types, as the key preview sees it: control characters for Enter (13,
// or 10 with Ctrl), backspace (8, or 127 with Ctrl), Escape (27) and Ctrl plus a letter (1 to 26),
// the key's text otherwise. Tab and keys that type nothing (arrows, Home, Delete, Insert, function
// keys) give none, and keep their effect in the focused control.
std::optional<QString> TypedText(const QKeyEvent& key) {
  const bool ctrl = key.modifiers() & Qt::ControlModifier;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QString(QChar(ctrl ? 10 : 13));
    case Qt::Key_Backspace:
      return QString(QChar(ctrl ? 127 : 8));
    case Qt::Key_Escape:
      return QString(QChar(27));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return std::nullopt;
    default:
      break;
  }
  if (ctrl && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
    return QString(QChar(key.key() - Qt::Key_A + 1));
  if (ctrl && key.key() >= Qt::Key_Space && key.key() <= Qt::Key_ydiaeresis) {
    // Ctrl with a digit or a sign types nothing a field could take; 31 stands for it.
    return QString(QChar(31));
  }
  if (key.text().isEmpty()) return std::nullopt;
  return key.text();
}

}  // namespace

void TForm1::FormKeyPress(QObject* Sender, char16_t& Key) {
  if (EntryField(Sender) == nullptr) return;
  const bool digit = Key >= u'0' && Key <= u'9';
  if (!(Key == 8 || Key == 13 || digit)) Key = 0;
}

void TForm1::Edit1KeyPress(QObject* Sender, char16_t& Key) {
  if (Key != 13) return;
  if (Sender == Edit1)
    Edit2->setFocus(Qt::TabFocusReason);
  else if (Sender == Edit2)
    Edit3->setFocus(Qt::TabFocusReason);
  else if (Sender == Edit3)
    Edit4->setFocus(Qt::TabFocusReason);
  else if (Sender == Edit4)
    BitBtn3->setFocus(Qt::TabFocusReason);
}

void TForm1::Edit1KeyUp(QObject* Sender, int, Qt::KeyboardModifiers) {
  TEdit* edit = EntryField(Sender);
  if (edit != nullptr && edit->text() == QLatin1String("0")) edit->SetText("");
}

TEdit* TForm1::EntryField(QObject* receiver) const {
  for (TEdit* edit : {Edit1, Edit2, Edit3, Edit4})
    if (receiver == edit) return edit;
  return nullptr;
}

QPushButton* TForm1::CommandButton(QObject* receiver) const {
  for (QPushButton* button : {BitBtn2, BitBtn3, BitBtn4})
    if (receiver == button) return button;
  return nullptr;
}

QPushButton* TForm1::AcceleratorButton(QChar letter) const {
  for (QPushButton* button : {BitBtn2, BitBtn3, BitBtn4}) {
    const QString text = button->text();
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp + 1 < text.size() &&
        text.at(amp + 1).toLower() == letter.toLower())
      return button;
  }
  return nullptr;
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
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
      if (QPushButton* button = AcceleratorButton(QChar(key.key()))) {
        button->click();
        return true;
      }
    }
    return EntryField(receiver) != nullptr && !key.text().isEmpty();
  }

  if (const std::optional<QString> typed = TypedText(key)) {
    for (QChar c : *typed) {
      char16_t ch = c.unicode();
      FormKeyPress(receiver, ch);
      if (ch == 0) return true;
      if (EntryField(receiver) != nullptr) {
        Edit1KeyPress(receiver, ch);
        if (ch == 0) return true;
      }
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
  if (key.text().size() == 1 && key.text().at(0).isLetter()) {
    if (QPushButton* button = AcceleratorButton(key.text().at(0))) {
      button->click();
      return true;
    }
  }
  // The arrow keys go round the three command buttons.
  if (k == Qt::Key_Left || k == Qt::Key_Up || k == Qt::Key_Right || k == Qt::Key_Down) {
    QPushButton* order[] = {BitBtn2, BitBtn3, BitBtn4};
    const int at = static_cast<int>(std::find(order, order + 3, focused) - order);
    const int step = (k == Qt::Key_Left || k == Qt::Key_Up) ? 2 : 1;
    order[(at + step) % 3]->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}
