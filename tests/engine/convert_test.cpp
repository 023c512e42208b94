// Entry text to 64-bit number: what is accepted, the value it gives, and the exact error otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "convert.h"

namespace {

struct Accepted {
  const char* name;
  std::string text;
  std::int64_t value;
};

void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }

class ConvertAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ConvertAccepts, GivesTheValue) {
  const Accepted& c = GetParam();
  EXPECT_EQ(StrToInt64(c.text), c.value) << '\'' << c.text << '\'';
  std::int64_t v = 0;
  EXPECT_TRUE(TryStrToInt64(c.text, v));
  EXPECT_EQ(v, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertAccepts,
    ::testing::Values(
        // plain decimal and leading zeros
        Accepted{"Digit", "7", 7}, Accepted{"Zero", "0", 0},
        Accepted{"EighteenNines", "999999999999999999", 999999999999999999},
        Accepted{"LeadingZeros", "000360", 360},
        Accepted{"ManyLeadingZerosBeforeMax", "0000000000009223372036854775807", INT64_MAX},
        // signs
        Accepted{"Plus", "+42", 42}, Accepted{"Minus", "-42", -42}, Accepted{"MinusZero", "-0", 0},
        // decimal range edges
        Accepted{"Int64Max", "9223372036854775807", INT64_MAX},
        Accepted{"Int64Min", "-9223372036854775808", INT64_MIN},
        // leading spaces
        Accepted{"LeadingSpaces", "   12", 12}, Accepted{"SpacesBeforeSign", "  -12", -12},
        // hex prefixes
        Accepted{"DollarHex", "$ff", 255}, Accepted{"LowerX", "x1A", 26}, Accepted{"UpperX", "X1a", 26},
        Accepted{"ZeroLowerX", "0x10", 16}, Accepted{"ZeroUpperX", "0X10", 16},
        Accepted{"SignedHex", "-$10", -16}, Accepted{"PlusHex", "+0x7", 7},
        Accepted{"SpacesThenHex", " $A", 10},
        // hex as a two's-complement pattern, negated with wrap-around
        Accepted{"SixteenFsIsMinusOne", "$FFFFFFFFFFFFFFFF", -1},
        Accepted{"NegatedMinusOne", "-$FFFFFFFFFFFFFFFF", 1},
        Accepted{"HexInt64Max", "$7FFFFFFFFFFFFFFF", INT64_MAX},
        Accepted{"HexInt64Min", "$8000000000000000", INT64_MIN},
        Accepted{"NegatedInt64MinWraps", "-$8000000000000000", INT64_MIN},
        Accepted{"LeadingHexZerosAreNotSignificant", "$00000000000000000001", 1},
        Accepted{"SixteenDigitsAfterZeros", "0x0000FFFFFFFFFFFFFFFF", -1},
        Accepted{"HexPrimeSquareNearTop", "$7FFFFFFE40000000", 0x7FFFFFFE40000000}));

struct Rejected {
  const char* name;
  std::string text;
};

void PrintTo(const Rejected& c, std::ostream* os) { *os << c.name; }

class ConvertRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(ConvertRejects, WithTheWholeTextInTheMessage) {
  const Rejected& c = GetParam();
  try {
    StrToInt64(c.text);
    FAIL() << "accepted '" << c.text << '\'';
  } catch (const TConversionError& e) {
    // what() is a C string, so a text with a NUL in it shows up to the NUL there.
    const std::string message = "'" + c.text + "' is not a valid integer value";
    EXPECT_EQ(std::string(e.what()), std::string(message.c_str()));
    EXPECT_EQ(e.Text(), c.text);
  }
  std::int64_t v = 0;
  EXPECT_FALSE(TryStrToInt64(c.text, v));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertRejects,
    ::testing::Values(
        // empty and blank
        Rejected{"Empty", ""}, Rejected{"OnlySpaces", "   "},
        // signs
        Rejected{"LoneMinus", "-"}, Rejected{"LonePlus", "+"}, Rejected{"TwoSigns", "--5"},
        Rejected{"PlusMinus", "+-5"}, Rejected{"SpaceAfterSign", "- 5"},
        // spaces and other blanks
        Rejected{"TrailingSpace", "12 "}, Rejected{"InnerSpace", "1 2"}, Rejected{"LeadingTab", "\t12"},
        Rejected{"TrailingNewline", "12\n"}, Rejected{"LeadingNonBreakingSpace", "\xA0" "12"},
        // decimal overflow is rejected, never wrapped
        Rejected{"Int64MaxPlusOne", "9223372036854775808"},
        Rejected{"Int64MinMinusOne", "-9223372036854775809"},
        Rejected{"TwentyDigits", "18446744073709551616"},
        Rejected{"Uint64MaxDecimal", "18446744073709551615"},
        // hex prefixes without digits, bad digits, too many digits
        Rejected{"DollarOnly", "$"}, Rejected{"ZeroXOnly", "0x"}, Rejected{"XOnly", "x"},
        Rejected{"SignedDollarOnly", "-$"}, Rejected{"BadHexDigit", "$FG"},
        Rejected{"SeventeenSignificantHexDigits", "$10000000000000000"},
        Rejected{"HexThenSpace", "$F "}, Rejected{"DoublePrefix", "0x$1"},
        Rejected{"SpaceAfterPrefix", "$ 1"}, Rejected{"SignAfterPrefix", "$-1"},
        Rejected{"HexDigitsWithoutPrefix", "ff"}, Rejected{"OctalStyleIsDecimalJunk", "0o17"},
        // junk
        Rejected{"Letters", "abc"}, Rejected{"DecimalPoint", "3.5"}, Rejected{"Grouping", "1,000"},
        Rejected{"Exponent", "1e5"}, Rejected{"EmbeddedNul", std::string("12\0" "3", 4)},
        Rejected{"HighBytes", "\xC3\xA9"}));

}  // namespace
