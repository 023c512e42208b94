// libFuzzer target: arbitrary bytes as entry texts, through the conversion, the factoriser on every
// available kernel and the gcd, each checked against a model or an oracle of its own.
// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "conversion_cases.h"
#include "conversion_model.h"
#include "convert.h"
#include "factor_checks.h"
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

// The model against the hand-written table of cases, checked once at start so that the model is
// not merely agreeing with itself.
void CheckModel() {
  for (const TConversionCase& c : kConversionCases) {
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
  std::vector<int> takenRows;        // the rows that end up with a factorisation
  std::vector<std::int64_t> taken;  // and their numbers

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
      CheckNoFault(FactorisationFault(Rows[row], value), text);
    }

    if (!text.empty() && model.accepted && value > 1) {
      takenRows.push_back(row);
      taken.push_back(value);
    }
  }

  ComputeGcd();
  CHECK(w.host.caption == GcdCaption(takenRows), input);
  if (taken.size() < 2) {
    CHECK(w.host.result.empty(), input);
  } else {
    std::int64_t g = 0;
    for (std::int64_t v : taken) g = std::gcd(g, v);
    CHECK(w.host.result == std::to_string(g), input);
  }
  return 0;
}
