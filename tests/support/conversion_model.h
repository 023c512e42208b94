// A second, separately written reading of the entry-text rules, so the fuzzer, the conversion
// tests and the click storm have something to hold the real conversion against.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

__extension__ using TModelWide = __int128;  // GCC and Clang on 64-bit targets

struct TModelResult {
  bool accepted = false;
  std::int64_t value = 0;
};

// Reads text by the entry rules: spaces (only ' ') first, then at most one '+' or '-', then
// either decimal digits, or hex digits after "$", "x", "X", "0x" or "0X", then the end. Decimal
// values are held in 128 bits, so anything outside the signed 64-bit range is seen and rejected
// rather than wrapped. Hex keeps at most 16 digits once leading zeros are dropped, taken as an
// unsigned 64-bit pattern that a '-' negates modulo 2^64.
inline TModelResult ModelConvert(std::string_view text) {
  const auto isDec = [](char c) { return c >= '0' && c <= '9'; };
  const auto hexValue = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };

  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  const std::string_view digits = text.substr(i);
  if (digits.empty()) return {};
  std::size_t firstSignificant = 0;
  while (firstSignificant < digits.size() && digits[firstSignificant] == '0') ++firstSignificant;
  const std::size_t significant = digits.size() - firstSignificant;

  if (hex) {
    for (char c : digits)
      if (hexValue(c) < 0) return {};
    if (significant > 16) return {};
    std::uint64_t pattern = 0;
    for (std::size_t k = firstSignificant; k < digits.size(); ++k)
      pattern = pattern * 16 + static_cast<std::uint64_t>(hexValue(digits[k]));
    if (negative) pattern = std::uint64_t{0} - pattern;
    return {true, static_cast<std::int64_t>(pattern)};
  }

  for (char c : digits)
    if (!isDec(c)) return {};
  // 19 significant digits reach 9.99e18, just above INT64_MAX; 20 or more never fit.
  if (significant > 19) return {};
  TModelWide magnitude = 0;
  for (std::size_t k = firstSignificant; k < digits.size(); ++k)
    magnitude = magnitude * 10 + (digits[k] - '0');
  const TModelWide value = negative ? -magnitude : magnitude;
  if (value < INT64_MIN || value > INT64_MAX) return {};
  return {true, static_cast<std::int64_t>(value)};
}

// The message of the conversion error for text, the text standing in it unchanged.
inline std::string ModelErrorMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}
