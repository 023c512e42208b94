// The row table and the run flags live here for the whole run of the program.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rows.h"

TOneBased<TNumberRow, kRowCount> Rows;
std::uint8_t Running = 0;
std::uint8_t Busy = 0;
TEngineHost* Host = nullptr;

namespace {
TOneBased<std::uint32_t, kRowCount> g_clearCount;
}  // namespace

std::uint32_t ClearCount(std::uint8_t row) { return g_clearCount[row]; }

void BindRows(TEngineHost& host, const std::array<TEntryField*, kRowCount>& edits,
              const std::array<TFactorStrip*, kRowCount>& strips) {
  Host = &host;
  for (int r = 1; r <= kRowCount; ++r) {
    TNumberRow& row = Rows[r];
    row.Edit = edits[r - 1];
    row.PaintBox = strips[r - 1];
    row.Factor.Fill(0);
    row.Exponent.Fill(0);
  }
}

std::vector<TPrimePower> PrimePowers(const TNumberRow& row) {
  std::vector<TPrimePower> powers;
  // Slot 16 never holds an exponent, so the run always ends before the bound.
  for (std::size_t slot = 1; slot <= kSlotCount && row.Exponent[slot] != 0; ++slot)
    powers.push_back({row.Factor[slot], row.Exponent[slot]});
  return powers;
}

std::string PowersText(const std::vector<TPrimePower>& powers, std::string_view power,
                       std::string_view times) {
  std::string text;
  for (const TPrimePower& p : powers) {
    if (!text.empty()) text += times;
    text += std::to_string(p.Prime);
    if (p.Exponent > 1) {
      text += power;
      text += std::to_string(p.Exponent);
    }
  }
  return text;
}

void ClearFactors(std::uint8_t row) {
  TNumberRow& r = Rows[row];
  r.PaintBox->Blank();
  r.Exponent.Fill(0);
  ++g_clearCount[row];
}

void ClearRow(std::uint8_t row) {
  Rows[row].Edit->SetText("");
  ClearFactors(row);
}
