// The key translation both windows share: typed characters and accelerator letters.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "keytranslation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>

namespace {

bool IsControlCharacter(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// Whether the running platform reports XKB key codes as the native scan codes of its key events.
bool PlatformHasXkbKeyCodes() {
  if (qGuiApp == nullptr) return false;
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

}  // namespace

QString TypedText(const QKeyEvent& key) {
  const bool ctrl = key.modifiers() & Qt::ControlModifier;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QString(QChar(ctrl ? 10 : 13));
    case Qt::Key_Backspace:
      return QString(QChar(ctrl ? 127 : 8));
    case Qt::Key_Escape:
      return QString(QChar(27));
    default:
      break;
  }
  if (ctrl && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
    return QString(QChar(key.key() - Qt::Key_A + 1));
  if (ctrl && key.key() >= Qt::Key_Space && key.key() <= Qt::Key_ydiaeresis) {
    // Ctrl with a digit or a sign types nothing a field could take; 31 stands for it.
    return QString(QChar(31));
  }
  // Every control character a key types is named above; any other one in a key's text (Tab's 9,
  // Delete's 127) comes from a key that types nothing.
  const QString text = key.text();
  if (std::any_of(text.begin(), text.end(), IsControlCharacter)) return QString();
  return text;
}

char LatinLetterAtKeyCode(quint32 keyCode) {
  // The three letter rows of a US keyboard, by XKB key code: 24 to 33, 38 to 46 and 52 to 58.
  static constexpr struct {
    quint32 first;
    const char* letters;
  } kRows[] = {{24, "qwertyuiop"}, {38, "asdfghjkl"}, {52, "zxcvbnm"}};
  for (const auto& row : kRows) {
    const quint32 length = static_cast<quint32>(std::char_traits<char>::length(row.letters));
    if (keyCode >= row.first && keyCode < row.first + length) return row.letters[keyCode - row.first];
  }
  return 0;
}

char AcceleratorLetter(const QKeyEvent& key) {
  return AcceleratorLetter(key, PlatformHasXkbKeyCodes());
}

char AcceleratorLetter(const QKeyEvent& key, bool xkbKeyCodes) {
  const int k = key.key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<char>('a' + (k - Qt::Key_A));
  // Qt names a letter key of any other script by the letter's own upper-case code.
  const bool otherLetter = k > 0xFF && k <= 0xFFFF && QChar(static_cast<char16_t>(k)).isLetter();
  if (otherLetter && xkbKeyCodes) return LatinLetterAtKeyCode(key.nativeScanCode());
  return 0;
}
