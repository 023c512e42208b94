// The program's icon and pictures, from the pictures built into the program.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programicon.h"

#include <QImageReader>

QPixmap ProgramPicture(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

namespace {

constexpr int kSmallIconLimit = 64;

// The smoothed picture of one size, as the desktop's icon theme has it.
QPixmap ThemePicture(int size) {
  return ProgramPicture(QStringLiteral(":/hicolor/%1x%1/apps/quendril.png").arg(size));
}

}  // namespace

// Both are kept to the end of the process and never destroyed: a picture must not outlive the
// graphics system's own statics, which go first at exit.
QIcon SmallProgramIcon() {
  static const QIcon* const icon = [] {
    auto* made = new QIcon;
    made->addPixmap(ProgramPicture(QStringLiteral(":/icon.png")));
    for (int size : {QUENDRIL_WINDOW_ICON_SIZES}) {
      if (size <= kSmallIconLimit) made->addPixmap(ThemePicture(size));
    }
    return made;
  }();
  return *icon;
}

QIcon ProgramIcon() {
  static const QIcon* const icon = [] {
    auto* made = new QIcon(SmallProgramIcon());
    for (int size : {QUENDRIL_WINDOW_ICON_SIZES}) {
      if (size > kSmallIconLimit) made->addPixmap(ThemePicture(size));
    }
    return made;
  }();
  return *icon;
}
