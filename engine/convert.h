// Turns an entry text into a signed 64-bit number, or says why it cannot.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised for a text that is not a number, with the message "'<text>' is not a valid integer value".
// Message() holds the whole text; what(), a C string, ends at a zero byte in it.
class TConversionError : public std::runtime_error {
 public:
  explicit TConversionError(std::string_view text);
  const std::string& Text() const { return text_; }
  const std::string& Message() const { return message_; }

 private:
  std::string text_;
  std::string message_;
};

// Converts text to a signed 64-bit value. Accepted, in this order: leading spaces (only the space
// character), at most one sign, then decimal digits, or hex digits after "$", "x", "X", "0x" or
// "0X", then the end of the text. Decimal values outside the 64-bit range are rejected; a hex
// number of at most 16 significant digits is a two's-complement pattern that a sign negates with
// wrap-around. Throws TConversionError for anything else.
std::int64_t StrToInt64(std::string_view text);

// Like StrToInt64, but answers false instead of throwing.
bool TryStrToInt64(std::string_view text, std::int64_t& value);
