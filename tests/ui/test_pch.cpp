// The object the window tests' precompiled header is built with; it has no code of its own.
// SPDX-License-Identifier: GPL-3.0-or-later
