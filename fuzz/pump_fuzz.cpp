// libFuzzer target: every fast trial-division kernel against the reference on runs long enough to
// pump, with a stop or a reset of the row injected at pumps chosen by the input.
//
// Input: the first 8 bytes (little-endian, missing bytes 0) pick the number, reduced below
// 2^36 + 2 so that a run needs at most 2^17 divisors, two pumps; each further byte is what
// happens at the pump of that number: 1 stops the row, 2 resets its table, anything else nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "factor_checks.h"
#include "fuzz_support.h"
#include "rows.h"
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
  return 0;
}
