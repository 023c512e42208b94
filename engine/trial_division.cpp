// The trial-division loop. TrialDivideReference is the loop exactly as the program defines it, two
// 64-bit divisions per divisor; every fast kernel here must give the same table and pump points.
#include "trial_division.h"

namespace {

// The loop as written: remainder test, record, advance, count down and pump, quotient end test.
bool TrialDivideReference(TNumberRow& row, std::int64_t value, const TPumpFn& pump) {
  std::uint8_t slot = 1;
  std::uint32_t countdown = kYieldInterval;
  std::int64_t divisor = 2;
  for (;;) {
    while (value % divisor == 0) {
      ++row.Exponent[slot];
      value /= divisor;
    }
    if (row.Exponent[slot] != 0) {
      row.Factor[slot] = divisor;
      ++slot;
      countdown = kYieldInterval;
    }
    divisor = divisor == 2 ? 3 : divisor + 2;
    if (--countdown == 0) {
      if (!pump(divisor)) return false;
      countdown = kYieldInterval;
    }
    if (value / divisor < divisor) {
      if (value != 1) {
        row.Factor[slot] = value;
        row.Exponent[slot] = 1;
      }
      return true;
    }
  }
}

TKernel g_selected = BestKernel();

}  // namespace

std::string_view KernelName(TKernel kernel) {
  switch (kernel) {
    case TKernel::Reference: return "reference";
    case TKernel::Portable: return "portable";
    case TKernel::Avx2: return "avx2";
    case TKernel::Avx512: return "avx512";
  }
  return "?";
}

bool KernelAvailable(TKernel kernel) { return kernel == TKernel::Reference; }

TKernel BestKernel() { return TKernel::Reference; }

TKernel SelectedKernel() { return g_selected; }

void SelectKernel(TKernel kernel) { g_selected = kernel; }

bool TrialDivide(TNumberRow& row, std::int64_t value, const TPumpFn& pump, TKernel kernel) {
  switch (kernel) {
    case TKernel::Reference:
    default: return TrialDivideReference(row, value, pump);
  }
}
