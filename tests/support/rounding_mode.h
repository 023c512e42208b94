// The floating-point rounding mode set for one scope, and the four modes by name: the kernel tests
// and the pump fuzz target run the scanners in each, since a scanner that rounds in the current
// mode may miss a factor where doubles are furthest apart.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cfenv>

// Sets a rounding mode until the end of the scope, then puts back the one before.
class TRoundingMode {
 public:
  explicit TRoundingMode(int mode) : saved_(std::fegetround()) { ok_ = std::fesetround(mode) == 0; }
  ~TRoundingMode() { std::fesetround(saved_); }
  TRoundingMode(const TRoundingMode&) = delete;
  TRoundingMode& operator=(const TRoundingMode&) = delete;
  // Whether the mode was taken.
  bool ok() const { return ok_; }

 private:
  int saved_;
  bool ok_ = false;
};

struct TNamedRoundingMode {
  int mode;
  const char* name;
};

// In this order: the pump fuzz target picks one by two bits of its input, so the corpus keeps
// its meaning only while the order stays.
inline constexpr TNamedRoundingMode kRoundingModes[] = {{FE_TONEAREST, "to nearest"},
                                                        {FE_UPWARD, "upward"},
                                                        {FE_DOWNWARD, "downward"},
                                                        {FE_TOWARDZERO, "toward zero"}};
