// Resolves the window font families, loading the one bitmap sans that fontconfig does not list.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>
#include <initializer_list>

#include "utf8text.h"

namespace {

// Debian's fonts-wine keeps its free re-creation of the old dialog font here, outside the paths
// fontconfig searches, so it must be registered with the application by hand.
constexpr const char* kSansSerifFontFiles[] = {
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

// Used where that font is missing or its strike does not fit: a scalable sans close in shape.
constexpr const char* kSansSerifFallback = "Liberation Sans";

QString& LoadedSansSerif() {
  static QString family;
  return family;
}

// The loaded file is a bitmap font, and Qt registers only its smallest strike: 13 pixels from top
// to bottom, the 8-point size. The desktop picks that strike for character heights below 13 and a
// larger one from 13 up, which we do not have; a strike drawn on a scaled screen keeps its own
// pixels while the text advances grow. In both cases the scalable sans looks closer.
bool SansSerifStrikeFits(int pixelHeight) {
  if (LoadedSansSerif().isEmpty()) return false;
  if (qGuiApp != nullptr && qGuiApp->devicePixelRatio() != 1.0) return false;
  QFont strike(LoadedSansSerif());
  strike.setPixelSize(pixelHeight);
  return pixelHeight < QFontMetrics(strike).height();
}

// The first of families that is installed, else the first. A font named by one family asks the
// desktop for fallback fonts only once it meets a character that family lacks; a font named by
// several asks for the whole fallback list as soon as it is first used.
QString InstalledFamily(std::initializer_list<QString> families) {
  // The font database's own list, read once: asking it about each name would have the desktop
  // resolve every name as an alias first.
  static const QStringList installed = QFontDatabase::families();
  for (const QString& family : families) {
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  return *families.begin();
}

}  // namespace

void LoadFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* path : kSansSerifFontFiles) {
    if (!QFile::exists(QString::fromLatin1(path))) continue;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    if (id < 0) continue;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) {
      LoadedSansSerif() = families.first();
      return;
    }
  }
}

QFont MakeFont(std::string_view family, int pixelHeight, bool bold) {
  QFont font;
  // Liberation Sans and Liberation Mono have the same advance widths as the families they stand
  // for; naming them outright keeps another alias (say a wider or taller sans) from winning.
  if (family == "Arial") {
    font.setFamily(InstalledFamily({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")}));
    font.setStyleHint(QFont::SansSerif);
  } else if (family == "Courier") {
    font.setFamily(
        InstalledFamily({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New")}));
    font.setStyleHint(QFont::Monospace);
  } else if (family == "MS Sans Serif") {
    const QString sans = QString::fromLatin1(kSansSerifFallback);
    // The strike has few characters beyond Latin; the others come from the scalable sans.
    if (SansSerifStrikeFits(pixelHeight)) {
      font.setFamilies({LoadedSansSerif(), sans});
    } else {
      font.setFamily(sans);
    }
    font.setStyleHint(QFont::SansSerif);
  } else {
    font.setFamily(FromUtf8(family));
  }
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}
