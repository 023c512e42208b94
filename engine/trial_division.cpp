// The trial-division loop: the plain reference, the block driver the fast kernels share, and the
// choice of kernel. The scanners themselves live in scan_*.cpp, one file per target (scanners.h).
// SPDX-License-Identifier: GPL-3.0-or-later
//
// TrialDivideReference is the plain loop, two 64-bit divisions per divisor. Every
// other kernel must leave the same table and call the pump at the same divisors, for every value
// and every pump answer. They share one driver, TrialDivideBlocks:
//
//  1. Divisors below kFloatFrom, the divisors at pump points, the divisor just before the end test
//     succeeds and every divisor that divides go through Step, which is the reference loop's body
//     taken one pass at a time (the same integer remainder, table writes, pump and end test).
//  2. Between those points, the driver hands a whole block of odd divisors d, d+2, ..., to a
//     scanner, which only has to find the first one that divides the value. A block is the run of
//     divisors in which the reference loop would record nothing, call no pump and not end: it stops
//     one short of the next pump point and at the end-test bound, so the pump and the end fall to
//     Step exactly where the reference puts them. Nothing in the table changes inside a block, so
//     a reset during a pump is seen just as the reference sees it: the next pass reads the table.
//  3. By the time a block starts, every divisor below it has been divided out of the value, 3 to
//     13 among them, so the scanners test only the divisors prime to 2 to 13 (a wheel of 30030),
//     in double precision (RemainderBounds in scanners.h), many at a time, with each quotient
//     estimated from its group's centre where that is exact enough (EstimateBounds) and divided
//     out below; a group that may hold a divisor is confirmed with exact integer remainders, in
//     divisor order, before it counts. The answer, the block's first divisor that divides, is
//     counted in the loop's own divisors, so the countdown runs on exactly as in the reference.
#include "trial_division.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cpu_features.h"
#include "scanners.h"

#if defined(QUENDRIL_FAST_PATHS) && (defined(__x86_64__) || defined(__i386__))
#define QUENDRIL_X86_KERNELS 1
#endif

namespace {

using scan::kFloatFrom;
using scan::kMaxTried;

// The plain loop: remainder test, record, advance, count down and pump, quotient end test.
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

// The state of one run of the loop: the same working values as the reference.
struct TRun {
  TNumberRow& row;
  std::int64_t value;
  std::int64_t divisor = 2;
  std::uint32_t countdown = kYieldInterval;
  std::uint8_t slot = 1;
};

enum class TStepResult { Continue, Complete, Interrupted };

// One pass of the reference loop on run, with the same table writes, pump point and end test.
TStepResult Step(TRun& run, const TPumpFn& pump) {
  TNumberRow& row = run.row;
  while (run.value % run.divisor == 0) {
    ++row.Exponent[run.slot];
    run.value /= run.divisor;
  }
  if (row.Exponent[run.slot] != 0) {
    row.Factor[run.slot] = run.divisor;
    ++run.slot;
    run.countdown = kYieldInterval;
  }
  run.divisor = run.divisor == 2 ? 3 : run.divisor + 2;
  if (--run.countdown == 0) {
    if (!pump(run.divisor)) return TStepResult::Interrupted;
    run.countdown = kYieldInterval;
  }
  if (run.value / run.divisor < run.divisor) {
    if (run.value != 1) {
      row.Factor[run.slot] = run.value;
      row.Exponent[run.slot] = 1;
    }
    return TStepResult::Complete;
  }
  return TStepResult::Continue;
}

// The largest s with s * s <= v, for v < 2^63.
std::uint64_t ISqrt(std::uint64_t v) {
  std::uint64_t s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
  s = std::min(s, kMaxTried);  // the double square root may round up past the bound
  while (s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

// The reference loop with the quiet stretches between its events handed to scan, block by block.
bool TrialDivideBlocks(TNumberRow& row, std::int64_t value, const TPumpFn& pump,
                       scan::TScanFn scan) {
  TRun run{row, value};
  for (;;) {
    // A block needs: a divisor in the double-precision range, at least one divisor before the next
    // pump point (countdown 1 means this very divisor pumps), and no factor recorded by this
    // divisor alone (the reference records one whenever the current slot's exponent is set).
    if (run.divisor >= static_cast<std::int64_t>(kFloatFrom) && run.countdown > 1 && row.Exponent[run.slot] == 0) {
      const auto v = static_cast<std::uint64_t>(run.value);
      const auto d = static_cast<std::uint64_t>(run.divisor);
      // Divisor d + 2i passes the end test after it (v >= (d + 2i + 2)^2) while d + 2i + 2 <= s.
      const std::uint64_t s = ISqrt(v);
      if (d + 2 <= s) {
        const std::uint64_t n = std::min<std::uint64_t>((s - d - 2) / 2 + 1, run.countdown - 1);
        const std::uint64_t i = scan(v, d, n);
        run.divisor += static_cast<std::int64_t>(2 * i);
        run.countdown -= static_cast<std::uint32_t>(i);
      }
    }
    switch (Step(run, pump)) {
      case TStepResult::Continue: break;
      case TStepResult::Complete: return true;
      case TStepResult::Interrupted: return false;
    }
  }
}

// Every kernel built in, with its scanner (none for the reference) and whether this CPU runs it.
struct TKernelEntry {
  TKernel kernel;
  scan::TScanFn scan;
  bool (*cpuRuns)();
};

bool Always() { return true; }

constexpr TKernelEntry kKernelTable[] = {
    {TKernel::Reference, nullptr, Always},
    {TKernel::Portable, scan::ScanPortable, Always},
#ifdef QUENDRIL_X86_KERNELS
    {TKernel::Avx2, scan::ScanAvx2, CpuHasAvx2Fma},
    {TKernel::Avx512, scan::ScanAvx512, CpuHasAvx512},
#endif
};

const TKernelEntry* EntryOf(TKernel kernel) {
  for (const TKernelEntry& e : kKernelTable) {
    if (e.kernel == kernel) return &e;
  }
  return nullptr;
}

// The entry a run of kernel uses: kernel's own when available, else BestKernel()'s.
const TKernelEntry& RunnableEntry(TKernel kernel) {
  return *EntryOf(KernelAvailable(kernel) ? kernel : BestKernel());
}

// Every divisor of the block in turn, with an exact remainder.
std::uint64_t ScanEveryDivisor(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  for (std::uint64_t i = 0; i < n; ++i) {
    if (value % (divisor + 2 * i) == 0) return i;
  }
  return n;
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

const std::vector<TKernel>& BuiltKernels() {
  static const std::vector<TKernel> kernels = [] {
    std::vector<TKernel> all;
    for (const TKernelEntry& e : kKernelTable) all.push_back(e.kernel);
    return all;
  }();
  return kernels;
}

const std::vector<TKernel>& AvailableKernels() {
  static const std::vector<TKernel> kernels = [] {
    std::vector<TKernel> runnable;
    for (const TKernelEntry& e : kKernelTable) {
      if (e.cpuRuns()) runnable.push_back(e.kernel);
    }
    return runnable;
  }();
  return kernels;
}

bool KernelAvailable(TKernel kernel) {
  const std::vector<TKernel>& available = AvailableKernels();
  return std::find(available.begin(), available.end(), kernel) != available.end();
}

TKernel BestKernel() {
  static const TKernel best = AvailableKernels().back();
  return best;
}

TKernel SelectedKernel() { return g_selected; }

void SelectKernel(TKernel kernel) { g_selected = KernelAvailable(kernel) ? kernel : BestKernel(); }

std::uint64_t ScanBlock(TKernel kernel, std::uint64_t value, std::uint64_t divisor,
                        std::uint64_t n) {
  const TKernelEntry& entry = RunnableEntry(kernel);
  return (entry.scan != nullptr ? entry.scan : ScanEveryDivisor)(value, divisor, n);
}

bool TrialDivide(TNumberRow& row, std::int64_t value, const TPumpFn& pump, TKernel kernel) {
  const TKernelEntry& entry = RunnableEntry(kernel);
  if (entry.scan == nullptr) return TrialDivideReference(row, value, pump);
  return TrialDivideBlocks(row, value, pump, entry.scan);
}
