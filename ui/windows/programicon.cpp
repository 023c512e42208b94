// The program's icon, from the pictures built into the program.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programicon.h"

QIcon ProgramIcon() {
  QIcon icon(QStringLiteral(":/icon.png"));
  for (int size : {16, 22, 24, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/hicolor/%1x%1/apps/quendril.png").arg(size), QSize(size, size));
  return icon;
}
