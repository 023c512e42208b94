// The program's icon and pictures, from the pictures built into the program.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programicon.h"

#include <QImageReader>

QPixmap ProgramPicture(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

QIcon ProgramIcon() {
  // Kept to the end of the process and never destroyed: a picture must not outlive the
  // graphics system's own statics, which go first at exit.
  static const QIcon* const icon = [] {
    auto* made = new QIcon;
    made->addPixmap(ProgramPicture(QStringLiteral(":/icon.png")));
    for (int size : {QUENDRIL_WINDOW_ICON_SIZES})
      made->addPixmap(ProgramPicture(QStringLiteral(":/hicolor/%1x%1/apps/quendril.png").arg(size)));
    return made;
  }();
  return *icon;
}
