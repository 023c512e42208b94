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
  # pyatspi connects once, when it is imported: wait until the bus answers, however busy the
  # machine is (a minute at most).
  for _ in $(seq 600); do
    if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
         org.a11y.Bus.GetAddress > /dev/null 2>&1; then
      break
    fi
    sleep 0.1
  done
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
