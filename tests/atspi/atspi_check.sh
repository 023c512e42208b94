#!/usr/bin/env bash
# Starts the program on its own virtual X display with an accessibility bus, and reads it as a
# screen reader would (read_window.py).
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: tests/atspi/atspi_check.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")

if [ "${2:-}" = "--session" ]; then
  # Inside the display and the D-Bus session: the accessibility bus, then the reader.
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  trap 'kill "$launcher" 2> /dev/null || true' EXIT
  sleep 1
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
  /usr/bin/python3 "$here/read_window.py" "$program"
  exit
fi

# The X server picks a free display itself and reports its number once it takes connections, so
# tests starting their own servers at the same time never share one (xvfb-run -a could).
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$fifo" &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; rm -f "$fifo"' EXIT
if ! read -r -t 30 number < "$fifo"; then
  echo "FAIL the X server did not start" >&2
  exit 1
fi
DISPLAY=":$number" dbus-run-session -- "$0" "$program" --session
