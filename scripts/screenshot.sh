#!/usr/bin/env bash
# Starts the real program on a virtual X display, enters the worked example, and saves pictures.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/screenshot.sh [build-dir] [out-dir]
# Writes, for scale 1, 1.5 and 2 (QT_SCALE_FACTOR): main-<n>x.png, the main window after 360, 84 and
# 1260 were typed into rows A, B and D and "&fact/ggd" was pressed (Alt+F); screen-<n>x.png, the
# whole screen at that moment; help-<n>x.png, the whole screen with the help window open (Alt+H).
# The desktop is the real-display suite's (tests/display/screenshots.py): Xvfb at 1280 x 800 times
# the scale, with the window manager, so windows stand in their frames; QUENDRIL_DISPLAYS
# ("91-99") keeps its X server to a range of display numbers.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

build=${1:-build}
out=${2:-shots}
program="$build/ui/Quendril"
[ -x "$program" ] || { echo "No program at $program: build it first (make build)." >&2; exit 1; }
for tool in /usr/bin/python3 Xvfb openbox xdotool /usr/bin/import; do
  command -v "$tool" > /dev/null || { echo "Missing $tool: run scripts/install-deps.sh." >&2; exit 1; }
done
exec /usr/bin/python3 "$here/../tests/display/screenshots.py" "$program" "$out"
