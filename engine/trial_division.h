// The trial-division loop: a plain reference and the fast kernels that must match it exactly.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "rows.h"

// Trial divisors tried without a new factor between two event pumps.
inline constexpr std::uint32_t kYieldInterval = 65000;

enum class TKernel : std::uint8_t { Reference, Portable, Avx2, Avx512 };

std::string_view KernelName(TKernel kernel);

// Every kernel built into this program, the reference first, then from the narrowest scanner to
// the widest. Tests, benchmarks and fuzz targets take their kernels from here.
const std::vector<TKernel>& BuiltKernels();

// Those of BuiltKernels() this CPU can run, in the same order. Decided once, then cached.
const std::vector<TKernel>& AvailableKernels();

// Called at every pump point with the divisor just advanced to; answers false to give up the row.
using TPumpFn = std::function<bool(std::int64_t divisor)>;

// Divides value (at least 2) by 2, 3, 5, 7, 9, 11, ... and records each prime with its exponent in
// row from slot 1 on, the exponents counted in the table itself so that a reset during a pump is
// seen. After every kYieldInterval divisors without a new factor it calls pump, before the end
// test. Stops when value / divisor < divisor, storing a cofactor above 1 as the last prime, and
// answers true; answers false as soon as pump does. Every kernel gives the same table and the same
// pump calls; a kernel this CPU cannot run is replaced by BestKernel().
bool TrialDivide(TNumberRow& row, std::int64_t value, const TPumpFn& pump, TKernel kernel);

// True when kernel is built in and this CPU can run it. Reference and Portable always can; Avx2
// and Avx512 exist only in x86 builds with the fast paths on. Decided once, then cached.
bool KernelAvailable(TKernel kernel);

// The block scan behind kernel, open to tests: the first i < n for which divisor + 2i divides
// value, n when none does. The reference tries every divisor; the scanners test only those prime
// to 2, 3, 5, 7, 11 and 13, which is exact when value is (inside TrialDivide it always is: blocks
// start past 13, with every smaller divisor divided out). Holds: value prime to 3, 5, 7, 11 and
// 13, 2 <= value < 2^63; divisor odd, 4097 <= divisor, divisor + 2n <= 3037000501.
// An unavailable kernel is replaced by BestKernel().
std::uint64_t ScanBlock(TKernel kernel, std::uint64_t value, std::uint64_t divisor, std::uint64_t n);

// The fastest available kernel, decided once from the CPU.
TKernel BestKernel();

// The kernel Factorize uses: BestKernel() unless a test or benchmark forced another.
TKernel SelectedKernel();

// Forces Factorize onto kernel; an unavailable one selects BestKernel() instead.
void SelectKernel(TKernel kernel);
