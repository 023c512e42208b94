// Text handed between the engine's UTF-8 strings and Qt's strings.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string_view>

// The QString of a UTF-8 text, read to its full length (an embedded NUL stays in).
inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
