// Times every trial-division kernel against the reference loop on the same numbers, in one run.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Per input it prints the factorisation, the number of divisors tried, the time per divisor of the
// reference and of each kernel this CPU runs (best of --reps runs, the pump a no-op, the time the
// thread spent on a CPU, so that other programs on a shared machine count less), and each
// kernel's speed-up over the reference measured here. Kernels whose table differs from the
// reference's are flagged and make the program fail.
//
//   quendril_bench [--reps N] [number ...]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

#include "rows.h"
#include "trial_division.h"
#include "trial_oracle.h"

namespace {

// The two default inputs, the slowest kind of entry: the largest 18-digit prime, and the product of
// the two largest primes below 10^9 (the run tries divisors up to the smaller one).
const std::vector<std::int64_t> kDefaultInputs = {999999999999999989, 999999866000004473};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One timed run of kernel on value; answers the CPU seconds taken and leaves the table in row.
double TimeRun(TKernel kernel, std::int64_t value, TNumberRow& row) {
  row.Exponent.Fill(0);
  const TPumpFn pump = [](std::int64_t) { return true; };
  const double start = ThreadSeconds();
  TrialDivide(row, value, pump, kernel);
  return ThreadSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 3;
  std::vector<std::int64_t> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else {
      const long long value = std::strtoll(argv[i], nullptr, 0);
      if (value < 2) {
        std::fprintf(stderr, "usage: %s [--reps N] [number >= 2 ...]\n", argv[0]);
        return 2;
      }
      inputs.push_back(value);
    }
  }
  if (inputs.empty()) inputs = kDefaultInputs;

  const std::vector<TKernel>& kernels = AvailableKernels();  // the reference first
  std::printf("Trial division, ns per divisor tried, best of %d runs; shipped kernel: %s\n\n", reps,
              std::string(KernelName(BestKernel())).c_str());
  std::printf("| input | factorisation | divisors tried | kernel | ns/divisor | vs reference |\n");
  std::printf("|---|---|---|---|---:|---:|\n");

  bool agree = true;
  for (std::int64_t value : inputs) {
    TNumberRow row;
    std::vector<double> best(kernels.size(), 1e300);
    std::vector<std::vector<TPrimePower>> tables(kernels.size());
    // Rounds go through every kernel in turn, so a slow spell of a shared machine hits all alike.
    for (int r = 0; r < reps; ++r) {
      for (std::size_t k = 0; k < kernels.size(); ++k) {
        best[k] = std::min(best[k], TimeRun(kernels[k], value, row));
        tables[k] = PrimePowers(row);
      }
    }
    std::vector<std::pair<oracle::u64, int>> primes;
    for (const TPrimePower& p : tables[0])
      primes.emplace_back(static_cast<oracle::u64>(p.Prime), p.Exponent);
    const oracle::u64 tried = oracle::Expect(primes).Tried();
    const double referenceNs = best[0] * 1e9 / static_cast<double>(tried);
    for (std::size_t k = 0; k < kernels.size(); ++k) {
      const double ns = best[k] * 1e9 / static_cast<double>(tried);
      const bool same = tables[k] == tables[0];
      agree = agree && same;
      if (k == 0) {
        std::printf("| %lld | %s | %llu ", static_cast<long long>(value),
                    PowersText(tables[0], "^", " * ").c_str(),
                    static_cast<unsigned long long>(tried));
      } else {
        std::printf("| | | ");
      }
      std::printf("| %s | %.3f | %.1fx%s |\n", std::string(KernelName(kernels[k])).c_str(), ns,
                  referenceNs / ns, same ? "" : " TABLE DIFFERS");
    }
    std::fflush(stdout);
  }
  return agree ? 0 : 1;
}
