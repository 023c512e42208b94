// What the trial-division loop must produce, worked out from a number's prime factors alone.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Used by the kernel tests as an oracle independent of every loop, and by the benchmark to count
// the divisors a run tries. From the factors and the loop's rules it derives the end divisor (the
// advanced divisor at which value / divisor < divisor first holds), the table, and the pump points.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "primes.h"

namespace oracle {

struct TExpected {
  std::vector<std::pair<std::int64_t, int>> table;  // slot by slot: factor, exponent
  std::vector<std::int64_t> pumps;                  // the divisor passed at each pump
  u64 endDivisor = 0;                               // the divisor the end test succeeds at
  u64 Tried() const { return (endDivisor - 1) / 2; }  // 2, 3, 5, ..., endDivisor - 2
};

// The run of the loop on the number whose prime factorisation is primes (ascending, distinct,
// with exponents), with a pump every `interval` divisors that always answers true.
//
// While the divisors up to p have been tried, what is left is the product R of the prime powers
// above p; the end test at an advanced (odd) divisor D holds when R < D * D. A prime is found by
// division only if the test has not held by then; otherwise the rest, a prime, ends the run as
// the cofactor. Every recorded prime p (2 aside, after which the divisors step by 1 and then 2)
// restarts the count, so the pumps come at advanced divisors b + 2k * interval, with b the last
// odd prime recorded (1 before any), for as long as the loop runs.
inline TExpected Expect(const std::vector<std::pair<u64, int>>& primes,
                        std::uint32_t interval = 65000) {
  TExpected out;
  const u64 period = 2 * u64{interval};
  u64 rest = 1;
  for (const auto& [p, e] : primes) {
    for (int i = 0; i < e; ++i) rest *= p;
  }
  u64 base = 1;   // the pump count restarts here
  u64 low = 3;    // the first end test still to come
  auto pumpsUpTo = [&](u64 last) {
    for (u64 g = base + period; g <= last; g += period) {
      out.pumps.push_back(static_cast<std::int64_t>(g));
    }
  };
  for (const auto& [p, e] : primes) {
    // End tests at D = low, low + 2, ..., p (those before p is divided out).
    u64 end = ISqrt(rest) + 1;
    if (end % 2 == 0) ++end;
    if (end < low) end = low;
    if (p >= 3 && end <= p) {
      out.endDivisor = end;
      pumpsUpTo(end);
      out.table.push_back({static_cast<std::int64_t>(rest), 1});
      return out;
    }
    if (p >= 3) pumpsUpTo(p);
    out.table.push_back({static_cast<std::int64_t>(p), e});
    for (int i = 0; i < e; ++i) rest /= p;
    if (p >= 3) base = p;
    low = p == 2 ? 3 : p + 2;
  }
  out.endDivisor = low;  // nothing is left: the next end test holds
  pumpsUpTo(low);
  return out;
}

}  // namespace oracle
