// What the block scanners share: their contract, the wheel they step along, the error bound of
// their double-precision test and the exact confirmation of a group that may hold a divisor.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each scanner lives in a file of its own, compiled with its own target flags (scan_avx2.cpp with
// AVX2 and FMA, scan_avx512.cpp with AVX-512). Code compiled for one target must never be picked
// by the linker for a caller compiled for another, so everything defined in this header has
// internal linkage (an unnamed namespace) and uses no standard-library template that might be
// emitted out of line: each scanner file gets its own copy, built for its own target.
#pragma once

#include <array>
#include <cstdint>

namespace scan {

// Finds the first i < n for which divisor + 2i divides value; answers n when none does.
// Holds: value prime to 3, 5 and 7, 2 <= value < 2^63; divisor odd, kFloatFrom <= divisor,
// divisor + 2n <= kMaxTried + 2.
using TScanFn = std::uint64_t (*)(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);

std::uint64_t ScanPortable(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);
std::uint64_t ScanAvx2(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);
std::uint64_t ScanAvx512(std::uint64_t value, std::uint64_t divisor, std::uint64_t n);

namespace {

// The trial-division loop only runs on while value >= divisor^2 with value <= INT64_MAX, so a
// divisor that is tried never exceeds isqrt(INT64_MAX) = 3037000499 and one advanced past it at
// most by 2: every divisor, and its square, fits easily in 64-bit unsigned arithmetic, and every
// divisor a scanner computes (at most a wheel turn past a block's end) is below 2^32.
constexpr std::uint64_t kMaxTried = 3037000499;
static_assert(kMaxTried * kMaxTried <= static_cast<std::uint64_t>(INT64_MAX));
static_assert((kMaxTried + 1) * (kMaxTried + 1) > static_cast<std::uint64_t>(INT64_MAX));

// RemainderBounds, for 2 <= v < 2^63, a divisor d >= kFloatFrom > 2^12, and any of the four
// rounding modes (round to nearest, up, down, toward zero):
//   vh = (double)v is within one unit in the last place of v: doubles from 2^62 on are 2^10 apart,
//   and v is an integer, so |vh - v| <= 2^10 - 1. vh may be 2^63 itself, so vl = v - vh is taken
//   in integer arithmetic. Hence |vh / d - v / d| < 2^10 / 2^12 = 1/4.
//   vh / d <= 2^63 / 2^12 = 2^51, where doubles are at most 2^-2 apart, so the computed quotient
//   t = fl(vh / d) is within 2^-2 of vh / d (less than one unit, whatever the mode).
//   So |t - v / d| < 1/2. If d divides v, v / d is an integer less than 1/2 from t: t rounded to
//   the nearest integer (a rounding whose direction an instruction names, not the current mode)
//   is q = v / d, and r = v - q*d = 0. Whatever q is, r = 0 only when d divides v.
//   Rounded to nearest, |q - v / d| < 1 keeps |r| below d < 2^32; rounded in the current mode
//   (floor or ceiling under the directed modes), |q - v / d| < 3/2, and when d divides v, q is
//   v / d - 1, v / d or v / d + 1: r is -d, 0 or d.
//   (A smaller v only shrinks both errors.)
constexpr std::uint64_t kFloatFrom = 4097;
static_assert(kFloatFrom > 4096 && kFloatFrom % 2 == 1);

// The wheel: inside a block the value has no factor 3, 5 or 7 (the loop divided them out long
// before), so of every kWheel consecutive numbers only the kSpokes odd ones prime to 3, 5 and 7
// can divide it. Scanners step the wheel a turn at a time from a multiple of kWheel, testing the
// numbers at its spokes in groups of kGroup, which the vector scanners fill with whole vectors
// (six of eight lanes, twelve of four).
constexpr std::uint64_t kWheel = 2 * 3 * 5 * 7;
constexpr int kSpokes = 48;
constexpr int kGroup = 48;
static_assert(kSpokes % kGroup == 0 && kGroup <= 64);

constexpr std::array<std::uint32_t, kSpokes> MakeSpokes() {
  std::array<std::uint32_t, kSpokes> spokes{};
  int k = 0;
  for (std::uint32_t x = 1; x < kWheel; x += 2) {
    if (x % 3 != 0 && x % 5 != 0 && x % 7 != 0) spokes[k++] = x;
  }
  return spokes;
}
constexpr std::array<std::uint32_t, kSpokes> kSpokeOffsets = MakeSpokes();
static_assert(kSpokeOffsets[0] == 1 && kSpokeOffsets[1] == 11 && kSpokeOffsets[kSpokes - 1] == 209);

// The same offsets as doubles, in a table the vector scanners load whole vectors from.
struct alignas(64) TSpokeDoubles {
  double at[kSpokes];
};
constexpr TSpokeDoubles MakeSpokeDoubles() {
  TSpokeDoubles d{};
  for (int k = 0; k < kSpokes; ++k) d.at[k] = static_cast<double>(kSpokeOffsets[k]);
  return d;
}
constexpr TSpokeDoubles kSpokeDoubles = MakeSpokeDoubles();

// The turn a block starts in: the largest multiple of kWheel not above divisor.
inline std::uint64_t TurnBase(std::uint64_t divisor) { return divisor - divisor % kWheel; }

// Confirms the group of spokes from spoke `first` of the turn at base, in divisor order, with an
// exact integer remainder: answers the index (counted in the block's divisors from divisor) of
// the first that lies inside the block [divisor, end) and divides value, n when the group
// reaches the block's end first, and n + 1 when neither happens (the scan goes on). Numbers
// below divisor lie before the block and are passed over.
inline std::uint64_t ConfirmGroup(std::uint64_t value, std::uint64_t divisor, std::uint64_t n,
                                  std::uint64_t base, int first) {
  const std::uint64_t end = divisor + 2 * n;
  for (int k = first; k < first + kGroup; ++k) {
    const std::uint64_t d = base + kSpokeOffsets[k];
    if (d < divisor) continue;
    if (d >= end) return n;
    if (value % d == 0) return (d - divisor) / 2;
  }
  return n + 1;
}

// The double nearest value in the current rounding mode, and value minus it, exact as a (small)
// integer.
struct TSplit {
  double high;
  double low;
};
inline TSplit Split(std::uint64_t value) {
  const double high = static_cast<double>(value);
  // high <= 2^63 converts back exactly; the difference wraps in unsigned arithmetic and is read
  // back as the signed integer it is, below 2^10 in size.
  const auto low = static_cast<std::int64_t>(value - static_cast<std::uint64_t>(high));
  return {high, static_cast<double>(low)};
}

}  // namespace
}  // namespace scan
