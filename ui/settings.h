// The project's own name and addresses, shown in the help window and opened by the web link.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The build sets both addresses (CMake cache variables QUENDRIL_EMAIL and QUENDRIL_WEB_ADDRESS);
// these defaults only serve a compile outside that build.
#ifndef QUENDRIL_EMAIL
#define QUENDRIL_EMAIL "quendril@example.org"
#endif
#ifndef QUENDRIL_WEB_ADDRESS
#define QUENDRIL_WEB_ADDRESS "https://quendril.example.org/"
#endif

inline constexpr std::string_view kProjectName = "Quendril";
inline constexpr std::string_view kProjectEmail = QUENDRIL_EMAIL;
inline constexpr std::string_view kProjectWebAddress = QUENDRIL_WEB_ADDRESS;
