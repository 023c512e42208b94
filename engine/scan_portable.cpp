// The portable block scanner: plain C++ for any CPU with IEEE doubles, built without target flags.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// It does without fused multiply-add (some CPUs only have it in software) and without a rounding
// instruction. Adding 2^52 to a quotient t in [0, 2^51] rounds it to an integer q, which then fills
// the low bits of the sum, in the current rounding mode: to nearest, or up or down in the directed
// modes. By RemainderBounds (scanners.h), when d divides the value v, r = v - q*d is 0 if q was
// rounded to nearest, and -d, 0 or d if it was rounded up or down. As d < 2^32, r's low 32 bits tell
// those apart from everything else; a number that does not divide may match now and then, which the
// exact confirmation of its group sorts out. So each lane needs only 32-bit integer arithmetic,
// which the compiler keeps in vector registers beside packed divisions.
//
// The mode is read once a block: round-to-nearest, the mode programs run in, takes the path with
// one compare a lane; any other mode the exact path with three, a third slower.
#include <bit>
#include <cfenv>
#include <cstdint>

#include "scanners.h"

namespace scan {
namespace {

template <bool kToNearest>
std::uint64_t Scan(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  constexpr double kRound = 4503599627370496.0;  // 2^52
  const double high = static_cast<double>(value);
  const auto low32 = static_cast<std::uint32_t>(value);
  const std::uint64_t end = divisor + 2 * n;
  for (std::uint64_t base = TurnBase(divisor); base < end; base += kWheel) {
    const double baseD = static_cast<double>(base);  // below 2^32, exact
    const auto base32 = static_cast<std::uint32_t>(base);
    for (int first = 0; first < kSpokes; first += kGroup) {
      std::uint32_t marked = 0;
      for (int k = first; k < first + kGroup; ++k) {
        const double t = high / (baseD + kSpokeDoubles.at[k]);
        const auto q = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(t + kRound));
        const std::uint32_t d = base32 + kSpokeOffsets[k];
        const std::uint32_t r = low32 - q * d;
        if constexpr (kToNearest) {
          marked |= static_cast<std::uint32_t>(r == 0);
        } else {
          marked |= static_cast<std::uint32_t>(r == 0) | static_cast<std::uint32_t>(r == d) |
                    static_cast<std::uint32_t>(r == 0 - d);
        }
      }
      if (marked != 0) {
        const std::uint64_t i = ConfirmGroup(value, divisor, n, base, first);
        if (i <= n) return i;
      }
    }
  }
  return n;
}

}  // namespace

std::uint64_t ScanPortable(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  return std::fegetround() == FE_TONEAREST ? Scan<true>(value, divisor, n)
                                           : Scan<false>(value, divisor, n);
}

}  // namespace scan
