// The application object of the program.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      keyOrder_([this](QObject* receiver, QEvent* event) {
        return QApplication::notify(receiver, event);
      }) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  return keyOrder_.Notify(receiver, event);
}
