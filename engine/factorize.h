// Splits one row's number into primes by trial division, pumping events during long runs.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Reads row's entry text, factors it into the row's table and reports on the status line.
// Throws TConversionError (row already blanked) for a text that is not a number.
void Factorize(std::uint8_t row);
