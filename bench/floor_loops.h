// The arithmetic floor of the vector scanners: the operations each divisor's test needs, on
// registers, with no table, no branch and no per-group work, for the benchmark to set the scanners
// against. Each file is built with its instruction set's flags; call one only when the CPU runs
// the scanner of that instruction set.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Lane tests done per round of a floor loop.
inline constexpr std::uint64_t kFloorAvx512Lanes = 6 * 8;
inline constexpr std::uint64_t kFloorAvx2Lanes = 6 * 4;

// Runs rounds rounds of a floor loop; answers the lanes that matched, so that nothing is left
// out. Per lane test: d = c + o, t = T - A o (fused), q = t rounded, r = vh - q d (fused), r
// compared with -vl. AVX-512: eight lanes a vector, six vectors a round, each compare's mask the
// next one's write mask in six independent chains, as in its scanner; AVX2: four lanes a vector,
// six vectors a round, each compare's vector kept only as far as the compiler must compute it.
std::uint64_t FloorAvx512(std::uint64_t rounds);
std::uint64_t FloorAvx2(std::uint64_t rounds);
