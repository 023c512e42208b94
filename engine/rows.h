// The table of the four number rows A to D, the two run flags, and the operations that blank a row.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

// A fixed array addressed from 1, as rows and slots are numbered everywhere in this program.
template <typename T, std::size_t N>
class TOneBased {
 public:
  static constexpr std::size_t kCount = N;

  constexpr T& operator[](std::size_t i) {
    assert(i >= 1 && i <= N);
    return items_[i - 1];
  }
  constexpr const T& operator[](std::size_t i) const {
    assert(i >= 1 && i <= N);
    return items_[i - 1];
  }
  constexpr void Fill(const T& value) { items_.fill(value); }

 private:
  std::array<T, N> items_{};
};

inline constexpr int kRowCount = 4;
inline constexpr int kSlotCount = 16;

// The product of the first sixteen primes exceeds INT64_MAX, so a number has at most fifteen
// distinct primes: slot 16 keeps exponent 0 and ends every table.
static_assert(INT64_MAX / 614889782588491410LL < 53, "no room for a sixteenth prime");

// One row. Its factorisation is the run of slots from 1 up to the first slot whose exponent is 0;
// a factor means something only while its exponent is not 0.
struct TNumberRow {
  TOneBased<std::int64_t, kSlotCount> Factor;
  TOneBased<std::uint8_t, kSlotCount> Exponent;
  TEntryField* Edit = nullptr;
  TFactorStrip* PaintBox = nullptr;
};

extern TOneBased<TNumberRow, kRowCount> Rows;

// One used slot of a row: a prime and the power of it that divides the row's number.
struct TPrimePower {
  std::int64_t Prime;
  int Exponent;
  friend bool operator==(const TPrimePower&, const TPrimePower&) = default;
};

// The row's factorisation: its used slots in order, from slot 1 up to the first slot whose
// exponent is 0. Every reader of a row's factors walks it through here.
std::vector<TPrimePower> PrimePowers(const TNumberRow& row);

// powers written out: each prime, followed by power and its exponent where that is above 1, the
// pieces joined by times ("2^3 * 3^2 * 5" for "^" and " * "); empty for no powers.
std::string PowersText(const std::vector<TPrimePower>& powers, std::string_view power,
                       std::string_view times);

// 1 while a row is being factored; the stop command clears it to give up the row.
extern std::uint8_t Running;
// 1 while the factor command runs; the factor and help commands do nothing then.
extern std::uint8_t Busy;

// The window the engine reports to; set by BindRows.
extern TEngineHost* Host;

// Binds row r to edits[r-1] and strips[r-1], makes host the engine's window and empties every slot.
// The main window's creation handler calls it once, before the window is shown.
void BindRows(TEngineHost& host, const std::array<TEntryField*, kRowCount>& edits,
              const std::array<TFactorStrip*, kRowCount>& strips);

// The row's letter, 'A' for row 1 to 'D' for row 4.
constexpr char RowLetter(std::uint8_t row) { return static_cast<char>('A' + row - 1); }

// Blanks the row's strip at once and zeroes all its exponents; the factors stay as they are.
void ClearFactors(std::uint8_t row);

// How often the row's factors have been cleared since start-up; a run compares it across its pumps
// to learn that the row was reset under it.
std::uint32_t ClearCount(std::uint8_t row);

// Empties the row's entry field, then clears its factors.
void ClearRow(std::uint8_t row);
