// Entry text to 64-bit number: what is accepted, the value it gives, and the exact error otherwise.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "conversion_cases.h"
#include "conversion_model.h"
#include "convert.h"

// Beside the case's type, where GoogleTest looks for it.
void PrintTo(const TConversionCase& c, std::ostream* os) { *os << c.name; }

namespace {

std::string CaseName(const ::testing::TestParamInfo<TConversionCase>& info) {
  return info.param.name;
}

std::vector<TConversionCase> Cases(bool accepted) {
  std::vector<TConversionCase> cases;
  for (const TConversionCase& c : kConversionCases)
    if (c.accepted == accepted) cases.push_back(c);
  return cases;
}

class ConvertAccepts : public ::testing::TestWithParam<TConversionCase> {};

TEST_P(ConvertAccepts, GivesTheValue) {
  const TConversionCase& c = GetParam();
  const std::string text(c.text);
  EXPECT_EQ(StrToInt64(text), c.value) << '\'' << text << '\'';
  std::int64_t v = 0;
  EXPECT_TRUE(TryStrToInt64(text, v));
  EXPECT_EQ(v, c.value);
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertAccepts, ::testing::ValuesIn(Cases(true)), CaseName);

class ConvertRejects : public ::testing::TestWithParam<TConversionCase> {};

TEST_P(ConvertRejects, WithTheWholeTextInTheMessage) {
  const TConversionCase& c = GetParam();
  const std::string text(c.text);
  try {
    StrToInt64(text);
    FAIL() << "accepted '" << text << '\'';
  } catch (const TConversionError& e) {
    // what() is a C string, so a text with a NUL in it shows up to the NUL there.
    const std::string message = "'" + text + "' is not a valid integer value";
    EXPECT_EQ(std::string(e.what()), std::string(message.c_str()));
    EXPECT_EQ(e.Text(), text);
    EXPECT_EQ(e.Message(), message);  // whole, a zero byte included
  }
  std::int64_t v = 0;
  EXPECT_FALSE(TryStrToInt64(text, v));
}

INSTANTIATE_TEST_SUITE_P(Table, ConvertRejects, ::testing::ValuesIn(Cases(false)), CaseName);

// The model the fuzz target and the click storm read entry texts with, on the same table: written
// apart from the conversion, it must reach the same answers on its own.
class ConversionModel : public ::testing::TestWithParam<TConversionCase> {};

TEST_P(ConversionModel, ReadsTheTextAsTheTableSays) {
  const TConversionCase& c = GetParam();
  const TModelResult m = ModelConvert(c.text);
  EXPECT_EQ(m.accepted, c.accepted);
  if (c.accepted) {
    EXPECT_EQ(m.value, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ConversionModel, ::testing::ValuesIn(kConversionCases), CaseName);

}  // namespace
