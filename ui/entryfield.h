// A row's entry field: a one-line text field that the engine reads and empties.
#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

#include "host.h"

// Text typed or pasted goes in only through the keyboard and the field's own menu: no input
// method and no dropped text, so that the main window's key preview sees every typed character.
class TEdit : public QLineEdit, public TEntryField {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent);

  // The field's text as UTF-8, so that a rejected paste is quoted back exactly as it stands.
  std::string Text() const override;
  // Sets the field's text; a text equal to what the field shows changes nothing.
  void SetText(std::string_view text) override;
};
