// One row from entry text to factor table: blanking, conversion, status texts and interruption.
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
  const bool complete = TrialDivide(
      r, value,
      [](std::int64_t) {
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
  Host->SetStatus("OK");
  Running = 0;
}
