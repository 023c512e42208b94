// libFuzzer target: every fast trial-division kernel against the reference on runs long enough to
// pump, with a stop or a reset of the row injected at pumps chosen by the input, in a rounding
// mode the input picks; and every scanner on one block the input places anywhere on the wheel.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Input: the first 8 bytes (little-endian, missing bytes 0) hold the number in their low 36 bits,
// taken as 2 plus those bits so that a run needs at most 2^17 divisors, two pumps; the next 2 bits
// pick the rounding mode, the next 13 where the block starts, the next 10 how many divisors it
// has (m times 8^s, m from the low 8 of them and s from the top 2: none to 255, or up to about
// four turns of the wheel in coarser steps, so that a block may cover one group, a batch of
// groups or several batches and turns; the start keeps its ends at every wheel position), the
// next 2 which stretch of divisors the
// block lies in (the first double-precision ones, 2^13 on either side of a switch-over point of
// the scanners' estimates, or the top of the range), so blocks start and end at every wheel
// position there, and the top bit whether the number scanned is the number with its factors 3 to
// 13 taken out or that times the largest multiplier prime to them that keeps it below 2^63, where
// doubles are furthest apart and the rounding mode matters. Each further byte is what happens at
// the pump of that number: 1 stops the row, 2 resets its table, anything else nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "factor_checks.h"
#include "fuzz_support.h"
#include "rounding_mode.h"
#include "rows.h"
#include "scanners.h"
#include "trial_division.h"

namespace {

constexpr std::uint64_t kValueSpan = std::uint64_t{1} << 36;

struct TRun {
  bool complete = false;
  TNumberRow row;
  std::vector<std::int64_t> pumpDivisors;
};

TRun Run(TKernel kernel, std::int64_t value, std::string_view actions) {
  TRun run;
  run.row.Factor.Fill(0);
  run.row.Exponent.Fill(0);
  const TPumpFn pump = [&](std::int64_t divisor) {
    const std::size_t k = run.pumpDivisors.size();
    run.pumpDivisors.push_back(divisor);
    const unsigned char action = k < actions.size() ? static_cast<unsigned char>(actions[k]) : 0;
    if (action == 2) run.row.Exponent.Fill(0);
    return action != 1;
  };
  run.complete = TrialDivide(run.row, value, pump, kernel);
  return run;
}

// Same outcome, same pump points, same exponents, and the same factor wherever an exponent says
// the slot is used.
bool SameRun(const TRun& a, const TRun& b) {
  if (a.complete != b.complete || a.pumpDivisors != b.pumpDivisors) return false;
  for (int s = 1; s <= kSlotCount; ++s) {
    if (a.row.Exponent[s] != b.row.Exponent[s]) return false;
    if (a.row.Exponent[s] != 0 && a.row.Factor[s] != b.row.Factor[s]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrintKernels("pump_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8 && i < size; ++i) bits |= std::uint64_t{data[i]} << (8 * i);
  const auto value = static_cast<std::int64_t>(2 + bits % kValueSpan);
  const std::string_view actions = size > 8 ? input.substr(8) : std::string_view();

  // The reference is integer arithmetic only; everything runs in the chosen rounding mode.
  const TRoundingMode mode(kRoundingModes[(bits >> 36) & 3].mode);
  CHECK(mode.ok(), input);

  static const std::vector<TKernel> kernels = AvailableKernels();
  const TRun reference = Run(TKernel::Reference, value, actions);

  // The reference itself: a run that was neither stopped nor reset is the factorisation of value.
  bool reset = false;
  for (std::size_t k = 0; k < reference.pumpDivisors.size(); ++k)
    reset = reset || (k < actions.size() && actions[k] == 2);
  if (reference.complete && !reset) CheckNoFault(FactorisationFault(reference.row, value), input);

  for (TKernel kernel : kernels) {
    if (kernel == TKernel::Reference) continue;
    CHECK(SameRun(Run(kernel, value, actions), reference), input);
  }

  // One block placed by the top bits, every divisor tried, against each scanner.
  std::uint64_t scanValue = static_cast<std::uint64_t>(value);
  for (std::uint64_t p : {3, 5, 7, 11, 13}) {
    while (scanValue % p == 0) scanValue /= p;
  }
  if (scanValue >= 2) {
    if ((bits >> 63) != 0) {
      std::uint64_t m = static_cast<std::uint64_t>(INT64_MAX) / scanValue;
      while (!scan::OnWheel(m) && m > 1) --m;
      scanValue *= m;
    }
    constexpr std::uint64_t kOffsets = 0x1FFF, kLongest = std::uint64_t{0xFF} << 9;
    // Where each stretch starts: odd, and from its last start the longest block stays in range.
    const std::uint64_t origins[] = {
        scan::kFloatFrom,
        (scan::kQuadraticFrom - kOffsets) | 1,
        (scan::kLinearFrom - kOffsets) | 1,
        scan::kMaxTried + 2 - 2 * (kOffsets + kLongest),
    };
    const std::uint64_t start = origins[(bits >> 61) & 3] + 2 * ((bits >> 38) & kOffsets);
    const std::uint64_t n = ((bits >> 51) & 0xFF) << (3 * ((bits >> 59) & 3));
    std::uint64_t first = 0;
    while (first < n && scanValue % (start + 2 * first) != 0) ++first;
    for (TKernel kernel : kernels) CHECK(ScanBlock(kernel, scanValue, start, n) == first, input);
  }
  return 0;
}
