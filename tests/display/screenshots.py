#!/usr/bin/python3
"""Pictures of the real program with the worked example entered, on a desktop of its own.

Usage: screenshots.py PROGRAM OUT-DIR [SCALE]

For scale 1, 1.5 and 2 (QT_SCALE_FACTOR), each on its own desktop (desktops.py: an X server in
the range QUENDRIL_DISPLAYS gives, the buses, the window manager) of 1280 x 800 times the scale,
so that the program sees the same desktop at each: types 360, 84 and 1260 into rows A, B and D,
presses "&fact/ggd" (Alt+F) and writes main-<n>x.png, the main window once the run is done and
painted; screen-<n>x.png, the whole screen at that moment; help-<n>x.png, the whole screen with
the help window open (Alt+H). Every step waits for the state it leads to: the rows' texts, the
status line and the result, the help window with the keyboard, and a picture that has stopped
changing.
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktops  # noqa: E402
import quendril  # noqa: E402
from waits import wait_equal, wait_until  # noqa: E402

SCREEN = (1280, 800)


def typed(p, row, text):
    p.type_text(text)
    wait_equal(f"row {'ABCD'[row]}", lambda: p.entry_text(row), text)


def settled(desktop, what):
    """Waits until two pictures of the screen taken one after the other are the same: what was
    asked for has been painted, and nothing is still being drawn."""
    last = [None]

    def still():
        now = desktop.pixels((0, 0, desktop.size[0], desktop.size[1]))
        same = now == last[0]
        last[0] = now
        return same

    wait_until(f"{what} to stop changing on the screen", still)


def shots(program, out, scale):
    size = (round(SCREEN[0] * scale), round(SCREEN[1] * scale))
    with desktops.XDesktop(*size) as desktop:
        p = quendril.start(desktop, program, env={"QT_SCALE_FACTOR": str(scale)})
        # The program starts with the keyboard in row A; Tab goes on to the next row's field.
        typed(p, 0, "360")
        p.keys("Tab")
        typed(p, 1, "84")
        p.keys("Tab", "Tab")
        typed(p, 3, "1260")
        p.keys("alt+f")
        wait_equal("the status line", p.status, "OK")
        wait_equal("the result", p.result, "12")
        settled(desktop, "the main window")
        desktop.screenshot(os.path.join(out, f"main-{scale}x.png"), window=p.main)
        desktop.screenshot(os.path.join(out, f"screen-{scale}x.png"))
        p.keys("alt+h")
        wait_until("the help window in front", p.help_shown)
        settled(desktop, "the help window")
        desktop.screenshot(os.path.join(out, f"help-{scale}x.png"))
        p.stop()


def main():
    if len(sys.argv) == 4:
        scale = float(sys.argv[3])
        shots(*(os.path.abspath(a) for a in sys.argv[1:3]), int(scale) if scale.is_integer() else scale)
        return 0
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program, out = (os.path.abspath(a) for a in sys.argv[1:])
    os.makedirs(out, exist_ok=True)
    for scale in (1, 1.5, 2):
        # A process for each desktop: the accessibility library joins one bus per process, the
        # first it finds.
        desktops.run_alone([sys.executable, os.path.abspath(__file__), program, out, str(scale)])
        print(f"Saved {out}/main-{scale}x.png, {out}/screen-{scale}x.png, {out}/help-{scale}x.png",
              flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
