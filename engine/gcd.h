// The greatest common divisor of the factored rows, from their factor tables alone.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names the rows that hold a factorisation in the result frame's caption and, when two or more
// do, writes their greatest common divisor into the result field.
void ComputeGcd();
