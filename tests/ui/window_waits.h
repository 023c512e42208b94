// How long a window test waits for a window to be shown or activated before it fails.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A bound, not a pace: the wait ends as soon as the window is there. It is set for a machine busy
// with other work, where the window manager of a real display may take seconds to activate a window.
inline constexpr int kWindowWaitMs = 60'000;
