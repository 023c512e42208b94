#!/usr/bin/env bash
# Starts the real program on a virtual X display, enters the worked example, and saves pictures.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/screenshot.sh [build-dir] [out-dir]
# Writes, for scale 1 and 2 (QT_SCALE_FACTOR): main-<n>x.png, the main window after 360, 84 and
# 1260 were typed into rows A, B and D and "&fact/ggd" was pressed (Alt+F); screen-<n>x.png, the
# whole screen at that moment; help-<n>x.png, the whole screen with the help window open (Alt+H).
# There is no window manager on that display, so windows have no frame.
set -euo pipefail

# One session on its own display; the script runs itself this way inside xvfb-run, with DISPLAY
# set. Arguments: scale factor, program, output folder.
session() {
  local scale=$1 program=$2 out=$3
  QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb "$program" &
  program_pid=$!
  trap 'kill "$program_pid" 2> /dev/null || true' EXIT
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quendril$' | head -n 1 || true)
  [ -n "$window" ] || { echo "The main window did not appear." >&2; return 1; }
  # Without a window manager nothing gives the new window the keyboard: give it by hand.
  xdotool windowfocus --sync "$window"
  sleep 0.5
  # The focus starts in row A; Tab goes on to the next row's field.
  xdotool type --delay 50 360
  xdotool key Tab
  xdotool type --delay 50 84
  xdotool key Tab Tab
  xdotool type --delay 50 1260
  xdotool key alt+f
  sleep 1.5
  /usr/bin/import -window "$window" "$out/main-${scale}x.png"
  /usr/bin/import -window root "$out/screen-${scale}x.png"
  xdotool key alt+h
  sleep 1
  /usr/bin/import -window root "$out/help-${scale}x.png"
}

if [ "${1:-}" = "--session" ]; then
  shift
  session "$@"
  exit
fi

build=${1:-build}
out=${2:-shots}
program="$build/ui/Quendril"
[ -x "$program" ] || { echo "No program at $program: build it first (make build)." >&2; exit 1; }
for tool in xvfb-run xdotool /usr/bin/import; do
  command -v "$tool" > /dev/null || { echo "Missing $tool: run scripts/install-deps.sh." >&2; exit 1; }
done
mkdir -p "$out"
program=$(realpath "$program")
out=$(realpath "$out")

# The screen is scaled with the program, so both see the same 1280 x 800 desktop.
for scale in 1 2; do
  xvfb-run -a -s "-screen 0 $((1280 * scale))x$((800 * scale))x24" \
    "$(realpath "$0")" --session "$scale" "$program" "$out"
  echo "Saved $out/main-${scale}x.png, $out/screen-${scale}x.png, $out/help-${scale}x.png"
done
