// The application object of the program.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <cstddef>

#include "keyorder.h"

// The application object: Qt's, with every event handed through the key order (keyorder.h), so
// that a key held back on its way in reaches the control it was typed in.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // How many keys the key order holds that have not come back yet.
  std::size_t HeldKeys() const { return keyOrder_.HeldKeys(); }

 private:
  TKeyOrder keyOrder_;
};
