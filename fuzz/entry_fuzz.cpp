// libFuzzer target: arbitrary bytes as entry texts, through the conversion, the factoriser on every
// available kernel and the gcd, each checked against a model or an oracle of its own.
//
// The input is checked whole as one entry text, then split at '\n' into up to four row texts for
// rows A to D. A row whose number is costly to factor gets a cheaper number of the same kind
// instead (see CheapValue), so every execution stays well under a millisecond of trial division.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_model.h"
#include "convert.h"
#include "factorize.h"
#include "fake_host.h"
#include "fuzz_support.h"
#include "gcd.h"
#include "rows.h"
#include "trial_division.h"

namespace {

// The largest trial divisor a row may need. Factorize then tries at most kDivisorLimit / 2 = 16384
// divisors, well under the 65000 that separate two event pumps, so no row ever pumps.
constexpr std::int64_t kDivisorLimit = 1 << 15;

// Trial-divides value (at least 2) like the factoriser does, but gives up once the divisor passes
// kDivisorLimit. Answers whether the run ended by the square-root bound within the limit; smooth
// gets the product of the prime powers found either way.
bool CheapToFactor(std::int64_t value, std::int64_t& smooth) {
  smooth = 1;
  std::int64_t rest = value;
  for (std::int64_t d = 2; d <= kDivisorLimit; d = d == 2 ? 3 : d + 2) {
    if (rest / d < d) return true;
    while (rest % d == 0) {
      rest /= d;
      smooth *= d;
    }
  }
  return false;
}

// The number a row is actually given: value itself when it factors within kDivisorLimit,
// otherwise its part made of small primes, or, when it has none, a number below 2^28 + 2 taken
// from its low bits (whose square root is at most 2^14, half of kDivisorLimit).
std::int64_t CheapValue(std::int64_t value) {
  std::int64_t smooth = 1;
  if (CheapToFactor(value, smooth)) return value;
  if (smooth >= 2) return smooth;
  return 2 + static_cast<std::int64_t>(static_cast<std::uint64_t>(value) % (std::uint64_t{1} << 28));
}

bool TableEmpty(int row) {
  for (int s = 1; s <= kSlotCount; ++s)
    if (Rows[row].Exponent[s] != 0) return false;
  return true;
}

// The row's table is the factorisation of value: primes ascending, each with exponent at least 1,
// multiplying back to value, every slot after the run empty and so slot 16 too.
void CheckTable(int row, std::int64_t value, std::string_view text) {
  const TNumberRow& r = Rows[row];
  CHECK(r.Exponent[kSlotCount] == 0, text);
  __int128 product = 1;
  std::int64_t previous = 1;
  int slot = 1;
  for (; slot <= kSlotCount && r.Exponent[slot] != 0; ++slot) {
    const std::int64_t p = r.Factor[slot];
    CHECK(p > previous, text);
    CHECK(IsPrimeSlow(p), text);
    for (int e = 0; e < r.Exponent[slot]; ++e) {
      product *= p;
      CHECK(product <= value, text);
    }
    previous = p;
  }
  CHECK(product == value, text);
  for (; slot <= kSlotCount; ++slot) CHECK(r.Exponent[slot] == 0, text);
}

// The error's what() as a C string: an entry text holding a zero byte ends the message there,
// while Text() keeps the whole text.
bool SameMessage(const TConversionError& e, std::string_view text) {
  const std::string full = ModelErrorMessage(text);
  return std::string_view(e.what()) == std::string_view(full.c_str()) && e.Text() == text;
}

// The conversion of text agrees with the model: accept or reject, the value, and the exact error.
TModelResult CheckConversion(std::string_view text) {
  const TModelResult model = ModelConvert(text);
  std::int64_t tried = 0;
  CHECK(TryStrToInt64(text, tried) == model.accepted, text);
  if (model.accepted) CHECK(tried == model.value, text);
  try {
    const std::int64_t value = StrToInt64(text);
    CHECK(model.accepted, text);
    CHECK(value == model.value, text);
  } catch (const TConversionError& e) {
    CHECK(!model.accepted, text);
    CHECK(SameMessage(e, text), text);
  }
  return model;
}

// Hand-written readings of the rules, checked once at start so that the model is not merely
// agreeing with itself.
struct TModelCase {
  const char* name;
  std::string_view text;
  bool accepted;
  std::int64_t value;
};

const TModelCase kModelCases[] = {
    {"plain decimal", "360", true, 360},
    {"zero", "0", true, 0},
    {"leading spaces", "   42", true, 42},
    {"minus", "-7", true, -7},
    {"plus", "+5", true, 5},
    {"minus zero", "-0", true, 0},
    {"many leading zeros", "00000000000000000000001", true, 1},
    {"largest decimal", "9223372036854775807", true, INT64_MAX},
    {"smallest decimal", "-9223372036854775808", true, INT64_MIN},
    {"decimal one past the top", "9223372036854775808", false, 0},
    {"decimal one past the bottom", "-9223372036854775809", false, 0},
    {"twenty nines", "99999999999999999999", false, 0},
    {"dollar hex", "$FF", true, 255},
    {"x hex", "x10", true, 16},
    {"X hex lower digits", "X1f", true, 31},
    {"0x hex", "0x7FFFFFFFFFFFFFFF", true, INT64_MAX},
    {"0X hex", "0X2a", true, 42},
    {"sixteen F digits", "$FFFFFFFFFFFFFFFF", true, -1},
    {"hex top bit", "$8000000000000000", true, INT64_MIN},
    {"minus hex top bit wraps", "-$8000000000000000", true, INT64_MIN},
    {"minus hex", "-$1", true, -1},
    {"minus sixteen F digits", "-$FFFFFFFFFFFFFFFF", true, 1},
    {"spaces sign hex", "  +0x10", true, 16},
    {"hex leading zeros not counted", "$00000000000000000001", true, 1},
    {"seventeen hex digits", "$10000000000000000", false, 0},
    {"empty", "", false, 0},
    {"blanks only", "   ", false, 0},
    {"lone minus", "-", false, 0},
    {"lone plus", "+", false, 0},
    {"lone dollar", "$", false, 0},
    {"0x without digits", "0x", false, 0},
    {"x without digits", "-x", false, 0},
    {"trailing blank", "42 ", false, 0},
    {"leading tab", "\t42", false, 0},
    {"two signs", "+-1", false, 0},
    {"space after sign", "- 1", false, 0},
    {"sign after prefix", "$-1", false, 0},
    {"two prefixes", "0x$1", false, 0},
    {"hex digit in decimal", "12a", false, 0},
    {"non-hex after prefix", "0xG", false, 0},
    {"exponent notation", "1e3", false, 0},
    {"grouping", "1,000", false, 0},
    {"zero byte", std::string_view("1\0", 2), false, 0},
};

void CheckModel() {
  for (const TModelCase& c : kModelCases) {
    const TModelResult m = ModelConvert(c.text);
    if (m.accepted != c.accepted || (c.accepted && m.value != c.value)) {
      std::fprintf(stderr, "model disagrees with its own case \"%s\"\n", c.name);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CheckModel();
  PrintKernels("entry_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckConversion(input);

  // Up to four row texts; anything after a fourth '\n' is left out.
  std::vector<std::string_view> texts;
  std::size_t start = 0;
  while (texts.size() < kRowCount) {
    const std::size_t end = input.find('\n', start);
    texts.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  static const std::vector<TKernel> kernels = AvailableKernels();
  FakeWindow w;
  std::vector<std::int64_t> taken;  // the numbers of the rows that end up with a factorisation
  std::string expectedCaption;

  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::uint8_t row = static_cast<std::uint8_t>(i + 1);
    const TModelResult model = CheckConversion(texts[i]);
    std::string text(texts[i]);
    std::int64_t value = model.value;
    if (model.accepted && value > 1) {
      value = CheapValue(value);
      if (value != model.value) text = std::to_string(value);
    }

    for (TKernel kernel : kernels) {
      SelectKernel(kernel);
      w.Edit(row).text = text;
      const std::string statusBefore = w.host.status;
      const int blanksBefore = w.strips[i].blanks;
      bool threw = false;
      try {
        Factorize(row);
      } catch (const TConversionError& e) {
        threw = true;
        CHECK(SameMessage(e, text), text);
      }
      CHECK(w.strips[i].blanks == blanksBefore + 1, text);
      CHECK(Running == 0, text);
      CHECK(w.host.pumps == 0, text);
      if (text.empty() || !model.accepted || value <= 1) {
        // Nothing to factor: the row stays blank and the status line keeps its text.
        CHECK(threw == (!text.empty() && !model.accepted), text);
        CHECK(TableEmpty(row), text);
        CHECK(w.host.status == statusBefore, text);
        CHECK(w.Edit(row).text == (model.accepted ? "" : text), text);
        continue;
      }
      CHECK(!threw, text);
      CHECK(w.host.status == "OK", text);
      CHECK(w.Edit(row).text == text, text);
      CheckTable(row, value, text);
    }

    if (!text.empty() && model.accepted && value > 1) {
      expectedCaption += expectedCaption.empty() ? "gcd(" : ",";
      expectedCaption += RowLetter(row);
      taken.push_back(value);
    }
  }

  ComputeGcd();
  if (taken.size() < 2) {
    CHECK(w.host.caption == "gcd", input);
    CHECK(w.host.result.empty(), input);
  } else {
    std::int64_t g = 0;
    for (std::int64_t v : taken) g = std::gcd(g, v);
    CHECK(w.host.caption == expectedCaption + ")", input);
    CHECK(w.host.result == std::to_string(g), input);
  }
  return 0;
}
