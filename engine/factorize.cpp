// One row from entry text to factor table: blanking, conversion, status texts and interruption.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "factorize.h"

#include <string>

#include "convert.h"
#include "rows.h"
#include "trial_division.h"

void Factorize(std::uint8_t row) {
  ClearFactors(row);
  TNumberRow& r = Rows[row];
  const std::string text = r.Edit->Text();
  if (text.empty()) return;

  const std::int64_t value = StrToInt64(text);
  if (value <= 1) {
    r.Edit->SetText("");
    return;
  }

  Host->SetStatus(std::string("processing  ") + RowLetter(row) + " ......");
  Running = 1;
  const std::uint32_t clears = ClearCount(row);
  // A reset of this row during a pump zeroes the table under the loop, which then runs on from
  // its slot. When no factor had been found before the reset, that slot is slot 1, and the primes
  // found after it would show under an empty field and join the gcd: from the reset on, slot 1
  // is kept empty before every pump, where the strip may be repainted, and once more at the end.
  const bool complete = TrialDivide(
      r, value,
      [row, &r, clears](std::int64_t) {
        if (ClearCount(row) != clears) r.Exponent[1] = 0;
        Host->ProcessMessages();
        return Running != 0;
      },
      SelectedKernel());
  if (!complete) {
    // Running is already 0; slots 2 and up keep what the partial run left in them.
    Host->SetStatus("process interrupted");
    r.Exponent[1] = 0;
    return;
  }
  if (ClearCount(row) != clears) r.Exponent[1] = 0;
  Host->SetStatus("OK");
  Running = 0;
}
