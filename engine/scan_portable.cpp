// The portable block scanner: plain C++ for any CPU with IEEE doubles, built without target flags.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Each lane's quotient t comes from the group's estimate (EstimateBounds, scanners.h), the terms
// worked out once a group from one division; groups below kQuadraticFrom divide every lane. It
// does without fused multiply-add (some CPUs only have it in software: t = T - A*o rounds the
// product and then the difference, which the bound allows for) and without a rounding
// instruction. Adding 2^52 to a quotient t in [0, 2^51] rounds it to an integer q, which then
// fills the low bits of the sum, in the current rounding mode: to nearest, or up or down in the
// directed modes. By RemainderBounds and EstimateBounds (scanners.h), when d divides the value v,
// r = v - q*d is 0 if q was rounded to nearest, and -d, 0 or d if it was rounded up or down. As
// d < 2^32, r's low 32 bits tell those apart from everything else; a number that does not divide
// may match now and then, which the exact confirmation of its group sorts out. So each lane needs
// only 32-bit integer arithmetic, which the compiler keeps in vector registers.
//
// The mode is read once a block: round-to-nearest, the mode programs run in, takes the path with
// one compare a lane; any other mode the exact path with three.
#include <cfenv>
#include <cstdint>

#include "scanners.h"

namespace scan {
namespace {

template <bool kToNearest, TEstimate kHow>
bool GroupMayDivide(double high, std::uint32_t low32, double c, double t, double a, double b,
                    const TGroupCursor& group) {
  constexpr double kRound = 4503599627370496.0;  // 2^52
  const int first = group.FirstSpoke();
  const auto base32 = static_cast<std::uint32_t>(group.base);  // below 2^32
  std::uint32_t marked = 0;
  for (int k = first; k < first + kGroup; ++k) {
    const double o = kGroupTable.offset[k];
    double quotient;
    if constexpr (kHow == TEstimate::Divide) {
      quotient = high / (c + o);
    } else if constexpr (kHow == TEstimate::Quadratic) {
      quotient = (b * o - a) * o + t;
    } else {
      quotient = t - a * o;
    }
    // The compiler's own bit cast: std::bit_cast is a template, emitted out of line unoptimised.
    const auto q = static_cast<std::uint32_t>(__builtin_bit_cast(std::uint64_t, quotient + kRound));
    const std::uint32_t d = base32 + kSpokeOffsets.at[k];
    const std::uint32_t r = low32 - q * d;
    if constexpr (kToNearest) {
      marked |= static_cast<std::uint32_t>(r == 0);
    } else {
      marked |= static_cast<std::uint32_t>(r == 0) | static_cast<std::uint32_t>(r == d) |
                static_cast<std::uint32_t>(r == 0 - d);
    }
  }
  return marked != 0;
}

template <bool kToNearest>
std::uint64_t Scan(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  const double high = static_cast<double>(value);
  const auto low32 = static_cast<std::uint32_t>(value);
  const double* cs = nullptr;
  double r[kBatch], ts[kBatch], as[kBatch], bs[kBatch];
  const auto terms = [&](const double* centres, TEstimate how) {
    cs = centres;
    if (how == TEstimate::Divide) return;
    for (int j = 0; j < kBatch; ++j) r[j] = 1.0 / centres[j];
    for (int j = 0; j < kBatch; ++j) {
      ts[j] = high * r[j];
      as[j] = ts[j] * r[j];
      bs[j] = as[j] * r[j];
    }
  };
  const auto test = [&](int j, const TGroupCursor& group, TEstimate how) {
    switch (how) {
      case TEstimate::Linear:
        return GroupMayDivide<kToNearest, TEstimate::Linear>(high, low32, cs[j], ts[j], as[j], 0,
                                                             group);
      case TEstimate::Quadratic:
        return GroupMayDivide<kToNearest, TEstimate::Quadratic>(high, low32, cs[j], ts[j], as[j],
                                                                bs[j], group);
      case TEstimate::Divide: break;
    }
    return GroupMayDivide<kToNearest, TEstimate::Divide>(high, low32, cs[j], 0, 0, 0, group);
  };
  return ScanGroups(value, divisor, n, terms, test);
}

}  // namespace

std::uint64_t ScanPortable(std::uint64_t value, std::uint64_t divisor, std::uint64_t n) {
  return std::fegetround() == FE_TONEAREST ? Scan<true>(value, divisor, n)
                                           : Scan<false>(value, divisor, n);
}

}  // namespace scan
