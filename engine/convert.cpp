// Text to signed 64-bit integer, with the rules an entry field's number is read by.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert.h"

#include <limits>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Parse(std::string_view s, std::int64_t& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size()) return false;

  bool hex = false;
  if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
    hex = true;
    ++i;
  } else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == s.size()) return false;

  // Magnitudes are gathered unsigned: a hex pattern fills all 64 bits, and a decimal magnitude
  // may reach 2^63 for the most negative value.
  std::uint64_t magnitude = 0;
  if (hex) {
    int significant = 0;
    for (; i < s.size(); ++i) {
      const int d = HexDigit(s[i]);
      if (d < 0) return false;
      if (magnitude != 0 || d != 0) ++significant;
      if (significant > 16) return false;
      magnitude = magnitude << 4 | static_cast<std::uint64_t>(d);
    }
  } else {
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::uint64_t{INT64_MAX};
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      const auto d = static_cast<std::uint64_t>(s[i] - '0');
      if (magnitude > (limit - d) / 10) return false;
      magnitude = magnitude * 10 + d;
    }
  }
  // Negation with wrap-around, done unsigned; the cast back is two's complement (C++20).
  if (negative) magnitude = std::uint64_t{0} - magnitude;
  value = static_cast<std::int64_t>(magnitude);
  return true;
}

}  // namespace

TConversionError::TConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid integer value"),
      text_(text),
      message_("'" + text_ + "' is not a valid integer value") {}

bool TryStrToInt64(std::string_view text, std::int64_t& value) { return Parse(text, value); }

std::int64_t StrToInt64(std::string_view text) {
  std::int64_t value = 0;
  if (!Parse(text, value)) throw TConversionError(text);
  return value;
}
