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
