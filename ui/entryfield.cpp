// The entry field seen by the engine through its text, and by the user through the keyboard.
#include "entryfield.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(std::string_view text) {
  const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (t != QLineEdit::text()) setText(t);
}
