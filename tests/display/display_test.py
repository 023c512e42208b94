#!/usr/bin/python3
"""The program's key and window rules on a real display: on X (Xvfb with the openbox window
manager) or on Wayland (sway, headless).

Usage: display_test.py [--wayland] PROGRAM [TABLE ...] [--only REGEX]
       display_test.py [--wayland] --list | --rows

Each table is a theme (tables/, one module a theme); each row a named case run on a freshly
started program, driven by real input and read back from outside the process (desktops.py,
atspi.py, quendril.py; runner.py runs them). Rows named "fault N" are the faults first found on a
real display that no offscreen test could see.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runner  # noqa: E402
from tables import TABLES  # noqa: E402

if __name__ == "__main__":
    sys.exit(runner.main(TABLES))
