// The entry field seen by the engine through its text, and by the user through the keyboard.
#include "entryfield.h"

#include "qtext.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != QLineEdit::text()) setText(t);
}
