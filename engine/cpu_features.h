// What the CPU running this program offers the trial-division scanners, found out in one place.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// True when the CPU runs AVX2 with fused multiply-add. Decided once, then cached.
bool CpuHasAvx2Fma();

// True when the CPU runs the AVX-512 foundation instructions. Decided once, then cached.
bool CpuHasAvx512();
