// What the trial-division loop must produce, worked out from a number's prime factors alone.
//
// Used by the kernel tests as an oracle independent of every loop, and by the benchmark to count
// the divisors a run tries. From the factors and the loop's rules it derives the end divisor (the
// advanced divisor at which value / divisor < divisor first holds), the table, and the pump points.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace oracle {

using u64 = std::uint64_t;
__extension__ using u128 = unsigned __int128;  // GCC and Clang on 64-bit targets

// True when n is prime: Miller-Rabin with the first twelve prime bases, exact below 2^64.
inline bool IsPrime(u64 n) {
  if (n < 2) return false;
  static constexpr u64 kBases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  for (u64 p : kBases) {
    if (n % p == 0) return n == p;
  }
  u64 odd = n - 1;
  int twos = 0;
  while (odd % 2 == 0) {
    odd /= 2;
    ++twos;
  }
  auto mulmod = [n](u64 a, u64 b) { return static_cast<u64>(static_cast<u128>(a) * b % n); };
  for (u64 a : kBases) {
    u64 x = 1;
    for (u64 base = a, e = odd; e != 0; e >>= 1, base = mulmod(base, base)) {
      if (e & 1) x = mulmod(x, base);
    }
    if (x == 1 || x == n - 1) continue;
    bool composite = true;
    for (int i = 1; i < twos && composite; ++i) {
      x = mulmod(x, x);
      composite = x != n - 1;
    }
    if (composite) return false;
  }
  return true;
}

// The smallest prime >= n, and the largest prime <= n (n >= 2).
inline u64 PrimeFrom(u64 n) {
  while (!IsPrime(n)) ++n;
  return n;
}
inline u64 PrimeTo(u64 n) {
  while (!IsPrime(n)) --n;
  return n;
}

// The largest s with s * s <= r, for r < 2^63.
inline u64 ISqrt(u64 r) {
  u64 s = 0;
  for (u64 bit = u64{1} << 31; bit != 0; bit >>= 1) {
    if ((s + bit) * (s + bit) <= r) s += bit;
  }
  return s;
}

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
