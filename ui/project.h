// The project's own name and addresses, shown in the help window and opened by the web link.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The build sets both addresses (CMake cache variables QUENDRIL_EMAIL and QUENDRIL_WEB_ADDRESS,
// whose defaults the top CMakeLists.txt holds), the version and the menu entry's name; these two
// defaults only serve a compile outside that build.
#ifndef QUENDRIL_VERSION
#define QUENDRIL_VERSION "0"
#endif
#ifndef QUENDRIL_APP_ID
#define QUENDRIL_APP_ID "org.example.quendril"
#endif

inline constexpr std::string_view kProjectName = "Quendril";
inline constexpr std::string_view kProjectEmail = QUENDRIL_EMAIL;
inline constexpr std::string_view kProjectWebAddress = QUENDRIL_WEB_ADDRESS;
inline constexpr std::string_view kProjectVersion = QUENDRIL_VERSION;
// The installed menu entry is this name plus ".desktop"; the desktop matches the running window to
// it (and to its icon) by this name, which is also the window's app_id on Wayland.
inline constexpr std::string_view kDesktopFileName = QUENDRIL_APP_ID;
