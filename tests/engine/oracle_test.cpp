// Random numbers through Factorize and ComputeGcd, checked against facts worked out apart from the
// engine: the prime check, the product of the table, std::gcd and the caption rule.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "factor_checks.h"
#include "factorize.h"
#include "fake_host.h"
#include "gcd.h"
#include "primes.h"
#include "rows.h"

namespace {

// Values whose factoring stays cheap: a product of small primes times one prime below 2^34, or any
// number below 2^36.
std::int64_t CheapValue(std::mt19937_64& rng) {
  if (rng() % 2 == 0) return 2 + static_cast<std::int64_t>(rng() % ((1ULL << 36) - 2));
  static constexpr int kSmall[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 997};
  std::int64_t v = 1;
  std::int64_t big = static_cast<std::int64_t>(rng() % (1ULL << 34)) | 1;
  while (!oracle::IsPrime(static_cast<oracle::u64>(big))) big += 2;
  if (rng() % 3 != 0) v = big;
  for (int i = 0; i < 20; ++i) {
    const int p = kSmall[rng() % std::size(kSmall)];
    if (v > INT64_MAX / p) break;
    v *= p;
  }
  return v < 2 ? 2 : v;
}

TEST(Oracle, RandomRowsFactorAndTheirGcdMatchesStdGcd) {
  std::mt19937_64 rng(20261215);
  FakeWindow w;
  for (int round = 0; round < 300; ++round) {
    std::int64_t values[kRowCount + 1] = {};
    std::int64_t expected = 0;
    std::vector<int> taken;
    const std::int64_t shared = 1 + static_cast<std::int64_t>(rng() % 5000);
    for (int r = 1; r <= kRowCount; ++r) {
      std::int64_t v = CheapValue(rng);
      if (v <= INT64_MAX / shared && rng() % 2 == 0) v *= shared;
      if (rng() % 5 == 0) {
        w.Edit(r).text = "";
        values[r] = 0;
      } else {
        w.Edit(r).text = std::to_string(v);
        values[r] = v;
        expected = std::gcd(expected, v);
        taken.push_back(r);
      }
      Factorize(static_cast<std::uint8_t>(r));
      if (values[r] != 0) {
        EXPECT_EQ(FactorisationFault(Rows[r], v), "") << "row " << r << ": " << v;
      }
    }
    ComputeGcd();
    EXPECT_EQ(w.host.caption, GcdCaption(taken)) << "round " << round;
    if (taken.size() >= 2)
      EXPECT_EQ(w.host.result, std::to_string(expected)) << "round " << round;
    else
      EXPECT_EQ(w.host.result, "");
    if (HasFailure()) return;
  }
}

}  // namespace
