#!/usr/bin/env bash
# Opens the program on the desktop, or explains what to do on a machine without one.
# SPDX-License-Identifier: GPL-3.0-or-later
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here (DISPLAY and WAYLAND_DISPLAY are unset): the window cannot open; 'make screenshot' shows it on a virtual X display instead." >&2
  exit 1
fi
exec "$build/ui/Quendril"
