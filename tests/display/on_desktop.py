#!/usr/bin/env python3
"""Runs one command on a desktop of its own (Xvfb, a session bus, the accessibility bus and the
window manager, as the real-display suite sets it up) and ends with the command's exit status.

    on_desktop.py COMMAND [ARGS...]
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktops  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with desktops.XDesktop() as desktop:
        return desktop.run(sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
