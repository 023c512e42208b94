// The one table of entry texts with what the conversion makes of them: the conversion tests hold
// the real conversion to it, and the fuzz target and the conversion tests hold the model to it, so
// that the model is not merely agreeing with itself. No two rows hold the same text; rows whose
// texts differ only in their digits (say "   12" and "   42") stay as rows of their own.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

struct TConversionCase {
  const char* name;  // letters and digits only: it names a test
  std::string_view text;
  bool accepted;
  std::int64_t value;  // 0 for a rejected text
};

inline constexpr TConversionCase kConversionCases[] = {
    // plain decimal and leading zeros
    {"Digit", "7", true, 7},
    {"Zero", "0", true, 0},
    {"PlainDecimal", "360", true, 360},
    {"EighteenNines", "999999999999999999", true, 999999999999999999},
    {"LeadingZeros", "000360", true, 360},
    {"LeadingZerosPastTwentyDigits", "00000000000000000000001", true, 1},
    {"ManyLeadingZerosBeforeMax", "0000000000009223372036854775807", true, INT64_MAX},
    // signs
    {"Plus", "+42", true, 42},
    {"Minus", "-42", true, -42},
    {"MinusZero", "-0", true, 0},
    {"LoneMinus", "-", false, 0},
    {"LonePlus", "+", false, 0},
    {"TwoSigns", "--5", false, 0},
    {"PlusMinus", "+-5", false, 0},
    {"SpaceAfterSign", "- 5", false, 0},
    {"MinusSeven", "-7", true, -7},
    {"PlusFive", "+5", true, 5},
    {"PlusMinusOne", "+-1", false, 0},
    {"SpaceBetweenMinusAndOne", "- 1", false, 0},
    // decimal range edges: overflow is rejected, never wrapped
    {"Int64Max", "9223372036854775807", true, INT64_MAX},
    {"Int64Min", "-9223372036854775808", true, INT64_MIN},
    {"Int64MaxPlusOne", "9223372036854775808", false, 0},
    {"Int64MinMinusOne", "-9223372036854775809", false, 0},
    {"TwentyDigits", "18446744073709551616", false, 0},
    {"Uint64MaxDecimal", "18446744073709551615", false, 0},
    {"TwentyNines", "99999999999999999999", false, 0},
    // empty, spaces and other blanks: only leading spaces are allowed
    {"Empty", "", false, 0},
    {"OnlySpaces", "   ", false, 0},
    {"LeadingSpaces", "   12", true, 12},
    {"SpacesBeforeSign", "  -12", true, -12},
    {"TrailingSpace", "12 ", false, 0},
    {"InnerSpace", "1 2", false, 0},
    {"LeadingTab", "\t12", false, 0},
    {"TrailingNewline", "12\n", false, 0},
    {"LeadingNonBreakingSpace", "\xA0" "12", false, 0},
    {"ThreeSpacesThen42", "   42", true, 42},
    {"TrailingSpaceAfter42", "42 ", false, 0},
    {"LeadingTabBefore42", "\t42", false, 0},
    // hex prefixes
    {"DollarHex", "$ff", true, 255},
    {"LowerX", "x1A", true, 26},
    {"UpperX", "X1a", true, 26},
    {"ZeroLowerX", "0x10", true, 16},
    {"ZeroUpperX", "0X10", true, 16},
    {"SignedHex", "-$10", true, -16},
    {"PlusHex", "+0x7", true, 7},
    {"SpacesThenHex", " $A", true, 10},
    {"SpacesSignHex", "  +0x10", true, 16},
    {"DollarUpperDigits", "$FF", true, 255},
    {"LowerXDecimalDigits", "x10", true, 16},
    {"UpperXLowerDigit", "X1f", true, 31},
    {"ZeroUpperXLowerDigit", "0X2a", true, 42},
    // hex as a two's-complement pattern, negated with wrap-around
    {"SixteenFsIsMinusOne", "$FFFFFFFFFFFFFFFF", true, -1},
    {"NegatedMinusOne", "-$FFFFFFFFFFFFFFFF", true, 1},
    {"MinusDollarOne", "-$1", true, -1},
    {"HexInt64Max", "$7FFFFFFFFFFFFFFF", true, INT64_MAX},
    {"ZeroXInt64Max", "0x7FFFFFFFFFFFFFFF", true, INT64_MAX},
    {"HexInt64Min", "$8000000000000000", true, INT64_MIN},
    {"NegatedInt64MinWraps", "-$8000000000000000", true, INT64_MIN},
    {"LeadingHexZerosAreNotSignificant", "$00000000000000000001", true, 1},
    {"SixteenDigitsAfterZeros", "0x0000FFFFFFFFFFFFFFFF", true, -1},
    {"HexPrimeSquareNearTop", "$7FFFFFFE40000000", true, 0x7FFFFFFE40000000},
    // hex prefixes without digits, bad digits, too many digits
    {"DollarOnly", "$", false, 0},
    {"ZeroXOnly", "0x", false, 0},
    {"XOnly", "x", false, 0},
    {"SignedDollarOnly", "-$", false, 0},
    {"MinusXWithoutDigits", "-x", false, 0},
    {"BadHexDigit", "$FG", false, 0},
    {"NonHexRightAfterZeroX", "0xG", false, 0},
    {"SeventeenSignificantHexDigits", "$10000000000000000", false, 0},
    {"HexThenSpace", "$F ", false, 0},
    {"DoublePrefix", "0x$1", false, 0},
    {"SpaceAfterPrefix", "$ 1", false, 0},
    {"SignAfterPrefix", "$-1", false, 0},
    {"HexDigitsWithoutPrefix", "ff", false, 0},
    {"DecimalThenHexDigit", "12a", false, 0},
    {"OctalStyleIsDecimalJunk", "0o17", false, 0},
    // junk
    {"Letters", "abc", false, 0},
    {"DecimalPoint", "3.5", false, 0},
    {"Grouping", "1,000", false, 0},
    {"Exponent", "1e5", false, 0},
    {"ExponentThree", "1e3", false, 0},
    {"EmbeddedNul", std::string_view("12\0" "3", 4), false, 0},
    {"TrailingNul", std::string_view("1\0", 2), false, 0},
    {"HighBytes", "\xC3\xA9", false, 0},
};

// Every text stands in the table once.
consteval bool ConversionTextsDiffer() {
  for (const TConversionCase& a : kConversionCases)
    for (const TConversionCase& b : kConversionCases)
      if (&a != &b && a.text == b.text) return false;
  return true;
}
static_assert(ConversionTextsDiffer(), "two conversion cases hold the same text");
