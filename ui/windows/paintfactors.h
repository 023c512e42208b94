// Writes a row's factorisation into its strip as a product with raised exponents.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class TPaintBox;

// Draws row's factor table on strip: the whole strip filled first, then from x = 5 each prime at
// y = 10, a "." at y = 10 before every prime but the first, and an exponent above 1 raised to
// y = 0, with nothing between the pieces. A row without factorisation leaves the strip blank.
void PaintFactors(TPaintBox& strip, std::uint8_t row);
