// Times every trial-division kernel against the reference loop on the same numbers, in one run,
// and the vector scanners against the floor loops of their arithmetic.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Per input it prints the factorisation, the number of divisors tried, the time per divisor of the
// reference and of each kernel this CPU runs (best of --reps runs, the pump a no-op, the time the
// thread spent on a CPU, so that other programs on a shared machine count less), and each
// kernel's speed-up over the reference measured here. Beside the reference, a plain loop that only
// tests value % divisor for the same divisors: the reference divides twice a divisor (the
// remainder, then the quotient for its end test). Beside each vector scanner, the floor loop of
// its instruction set (floor_loops.h), timed on as many lane tests as the scanners make on the
// input and given per divisor tried too, and the scanner's time against it. Kernels whose table
// differs from the reference's are flagged and make the program fail.
//
//   quendril_bench [--reps N] [number ...]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "clocks.h"
#include "rows.h"
#include "scanners.h"
#include "trial_division.h"
#include "trial_oracle.h"
#ifdef QUENDRIL_FLOOR_LOOPS
#include "floor_loops.h"
#endif

namespace {

// The two default inputs, the slowest kind of entry: the largest 18-digit prime, and the product of
// the two largest primes below 10^9 (the run tries divisors up to the smaller one).
const std::vector<std::int64_t> kDefaultInputs = {999999999999999989, 999999866000004473};

// One timed run of kernel on value; answers the CPU seconds taken and leaves the table in row.
double TimeRun(TKernel kernel, std::int64_t value, TNumberRow& row) {
  row.Exponent.Fill(0);
  const TPumpFn pump = [](std::int64_t) { return true; };
  const double start = ThreadCpuMs();
  TrialDivide(row, value, pump, kernel);
  return (ThreadCpuMs() - start) * 1e-3;
}

// Where a sink keeps results that nothing else reads, so that the loops are not left out.
volatile std::uint64_t g_sink = 0;

// value % divisor for the divisors 3, 5, 7, ..., tried of them, and nothing else.
double TimePlainRemainders(std::int64_t value, std::uint64_t tried) {
  const double start = ThreadCpuMs();
  std::uint64_t found = 0;
  std::int64_t divisor = 3;
  for (std::uint64_t i = 0; i < tried; ++i, divisor += 2) found += value % divisor == 0 ? 1 : 0;
  const double seconds = (ThreadCpuMs() - start) * 1e-3;
  g_sink = found;
  return seconds;
}

// The share of divisors tried that a scanner tests: the spokes of its wheel among the odd numbers.
constexpr double kWheelShare =
    static_cast<double>(scan::kSpokes) / static_cast<double>(scan::kWheel / 2);

// A loop timed per input: the kernels, the plain remainders and the floor loops.
struct TLoop {
  std::string name;
  TKernel kernel = TKernel::Reference;
  bool isKernel = false;
  int floorOf = -1;  // for a scanner, the index of its floor loop's entry
  double (*time)(std::int64_t value, std::uint64_t tried) = nullptr;
};

#ifdef QUENDRIL_FLOOR_LOOPS
// A floor loop with as many lane tests as the scanners make over tried divisors.
template <std::uint64_t (*kFloor)(std::uint64_t), std::uint64_t kLanes>
double TimeFloor(std::int64_t, std::uint64_t tried) {
  const auto lanes = static_cast<double>(tried) * kWheelShare;
  const auto rounds = std::max<std::uint64_t>(static_cast<std::uint64_t>(lanes) / kLanes, 1);
  const double start = ThreadCpuMs();
  const std::uint64_t matched = kFloor(rounds);
  const double seconds = (ThreadCpuMs() - start) * 1e-3;
  g_sink = matched;
  // Scaled to exactly the lane tests of tried divisors.
  return seconds * lanes / static_cast<double>(rounds * kLanes);
}
#endif

std::vector<TLoop> Loops() {
  std::vector<TLoop> loops;
  for (TKernel k : AvailableKernels()) {  // the reference first
    int floorOf = -1;
#ifdef QUENDRIL_FLOOR_LOOPS
    if (k == TKernel::Avx2 || k == TKernel::Avx512) {
      floorOf = static_cast<int>(loops.size());
      loops.push_back({std::string(KernelName(k)) + " floor loop", k, false, -1,
                       k == TKernel::Avx2 ? TimeFloor<FloorAvx2, kFloorAvx2Lanes>
                                          : TimeFloor<FloorAvx512, kFloorAvx512Lanes>});
    }
#endif
    loops.push_back({std::string(KernelName(k)), k, true, floorOf, nullptr});
    if (k == TKernel::Reference) {
      loops.push_back({"value % divisor only", k, false, -1, TimePlainRemainders});
    }
  }
  return loops;
}

// The CPU's model name, as the kernel reports it.
std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// The load average over the last minute, as the system gives it (two decimals).
std::string LoadText() {
  const double load = LoadAverage();
  if (load < 0) return "unknown";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", load);
  return text;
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

  const std::vector<TLoop> loops = Loops();
  std::printf("Trial division, ns per divisor tried, best of %d runs (CPU time); shipped kernel: %s\n",
              reps, std::string(KernelName(BestKernel())).c_str());
  std::printf("CPU: %s; machine load over the last minute %s at the start\n", CpuModel().c_str(),
              LoadText().c_str());
  std::printf("Floor loops: a lane test's five operations (add, fused multiply-add, round, fused\n"
              "multiply-add, compare) on registers, no table, no branch, as many lane tests as the\n"
              "scanners make (%.4f of the divisors tried), in the same rounds as the kernels\n\n",
              kWheelShare);
  std::printf("| input | factorisation | divisors tried | loop | ns/divisor | vs reference | vs its floor loop |\n");
  std::printf("|---|---|---|---|---:|---:|---:|\n");

  bool agree = true;
  for (std::int64_t value : inputs) {
    TNumberRow row;
    std::vector<double> best(loops.size(), 1e300);
    std::vector<std::vector<TPrimePower>> tables(loops.size());
    // The divisor count comes from the reference's table, worked out by the oracle.
    TimeRun(TKernel::Reference, value, row);
    std::vector<std::pair<oracle::u64, int>> primes;
    for (const TPrimePower& p : PrimePowers(row))
      primes.emplace_back(static_cast<oracle::u64>(p.Prime), p.Exponent);
    const oracle::u64 tried = oracle::Expect(primes).Tried();
    // Rounds go through every loop in turn, so a slow spell of a shared machine hits all alike.
    for (int r = 0; r < reps; ++r) {
      for (std::size_t k = 0; k < loops.size(); ++k) {
        if (loops[k].isKernel) {
          best[k] = std::min(best[k], TimeRun(loops[k].kernel, value, row));
          tables[k] = PrimePowers(row);
        } else {
          best[k] = std::min(best[k], loops[k].time(value, tried));
        }
      }
    }
    const double referenceNs = best[0] * 1e9 / static_cast<double>(tried);
    for (std::size_t k = 0; k < loops.size(); ++k) {
      const double ns = best[k] * 1e9 / static_cast<double>(tried);
      const bool same = !loops[k].isKernel || tables[k] == tables[0];
      agree = agree && same;
      if (k == 0) {
        std::printf("| %lld | %s | %llu ", static_cast<long long>(value),
                    PowersText(tables[0], "^", " * ").c_str(),
                    static_cast<unsigned long long>(tried));
      } else {
        std::printf("| | | ");
      }
      std::printf("| %s | %.4f | %.1fx%s |", loops[k].name.c_str(), ns, referenceNs / ns,
                  same ? "" : " TABLE DIFFERS");
      if (loops[k].floorOf >= 0) {
        std::printf(" %.2fx |\n", best[k] / best[static_cast<std::size_t>(loops[k].floorOf)]);
      } else {
        std::printf(" |\n");
      }
    }
    std::fflush(stdout);
  }
  std::printf("\nMachine load over the last minute %s at the end\n", LoadText().c_str());
  return agree ? 0 : 1;
}
