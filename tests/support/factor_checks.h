// What a finished factor command must leave, checked from the outside: a row's table as the
// factorisation of its number, and the result frame's caption for the rows taken.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "primes.h"
#include "rows.h"

// Empty when row's table is the factorisation of value (at least 2): from slot 1 on, primes in
// ascending order, each with an exponent of at least 1, whose powers multiply back to value, and
// every slot after the last used one empty, slot 16 always among them. Otherwise it says what is
// wrong, for the caller to report with its own context.
inline std::string FactorisationFault(const TNumberRow& row, std::int64_t value) {
  if (value < 2) return "no factorisation exists for " + std::to_string(value);
  if (row.Exponent[kSlotCount] != 0) return "slot 16 used";
  oracle::u128 product = 1;
  std::int64_t previous = 1;
  const std::vector<TPrimePower> powers = PrimePowers(row);
  for (std::size_t i = 0; i < powers.size(); ++i) {
    const std::int64_t p = powers[i].Prime;
    const std::string at = "slot " + std::to_string(i + 1) + " (" + std::to_string(p) + "): ";
    if (p <= previous) return at + "not above the factor before it";
    if (!oracle::IsPrime(static_cast<oracle::u64>(p))) return at + "not a prime";
    // Stopping once the product passes value keeps it within 128 bits.
    for (int e = 0; e < powers[i].Exponent; ++e) {
      product *= static_cast<oracle::u64>(p);
      if (product > static_cast<oracle::u128>(value)) return at + "the product passes the number";
    }
    previous = p;
  }
  if (product != static_cast<oracle::u128>(value))
    return "the table multiplies back to " + std::to_string(static_cast<std::uint64_t>(product)) +
           ", not to the number";
  for (std::size_t slot = powers.size() + 1; slot <= kSlotCount; ++slot)
    if (row.Exponent[slot] != 0)
      return "slot " + std::to_string(slot) + " used after the table's end";
  return {};
}

// The result frame's caption once the gcd is computed over the rows taken (ascending row numbers):
// "gcd" while fewer than two rows are taken, else "gcd(" and their letters between commas and ")".
inline std::string GcdCaption(const std::vector<int>& rowsTaken) {
  if (rowsTaken.size() < 2) return "gcd";
  std::string caption = "gcd(";
  for (std::size_t i = 0; i < rowsTaken.size(); ++i) {
    if (i > 0) caption += ',';
    caption += RowLetter(static_cast<std::uint8_t>(rowsTaken[i]));
  }
  return caption + ")";
}
