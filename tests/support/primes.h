// The prime check every test, fuzz target and benchmark uses, and the number helpers around it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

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

}  // namespace oracle
