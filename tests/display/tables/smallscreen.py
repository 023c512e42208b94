"""Display rows: the program on a small screen, and the desktop's view of it."""
# SPDX-License-Identifier: GPL-3.0-or-later

import os

import quendril as qd
from runner import Table
from tables.common import show_help
from waits import check, wait_until

SMALL_SCREEN = (1024, 768)
DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                             "packaging", "org.example.quendril.desktop")


def help_wholly_on_small_screen(p):
    """The help window's designed place, left 638, would put its right edge 119 pixels off a
    1024 x 768 screen; it comes up moved left just enough, at its designed height."""
    show_help(p)
    left, top, width, height = p.frame(p.help_window())
    screen_width, screen_height = SMALL_SCREEN
    check(left >= 0 and top >= 0 and left + width <= screen_width
          and top + height <= screen_height,
          f"the help window's frame {width}x{height}+{left}+{top} is not wholly on the "
          f"{screen_width} x {screen_height} screen")
    # Moved by the frame it was designed with (505 x 548), the real one being drawn only later.
    check((left, top) == (screen_width - 505, 130),
          f"the help window's frame {width}x{height}+{left}+{top} is not at "
          f"{screen_width - 505}, 130, moved just enough")
    p.keys("Escape")
    wait_until("the main window back", p.main_back)


def window_class_matches_menu_entry(p):
    """An X11 desktop matches a window to its menu entry (for its icon and its task bar button) by
    comparing the window's class with the entry's StartupWMClass; also when the program is started
    as the menu entry starts it, through a link named quendril (fault: the class followed the
    name it was started by)."""
    with open(DESKTOP_ENTRY) as entry:
        wanted = [line.split("=", 1)[1].strip() for line in entry
                  if line.startswith("StartupWMClass=")]
    check(wanted, "the menu entry has no StartupWMClass")
    program = os.path.realpath(p.proc.args[0])
    link = os.path.join(p.desktop.tmp, "quendril")
    if not os.path.lexists(link):
        os.symlink(program, link)
    started = qd.start(p.desktop, link)
    try:
        for wid, name in [(started.main, "main window"), (None, "help window")]:
            if wid is None:
                show_help(started)
                wid = started.help_window()
            wm_class = started.wm_class(wid)
            check(len(wm_class) == 2 and wm_class[1] == wanted[0],
                  f"started as quendril, the {name}'s WM_CLASS is {wm_class}, the menu entry's "
                  f"StartupWMClass {wanted[0]}")
    finally:
        started.stop()


ON_SMALL_SCREEN = [
    ("the help window lies wholly on a 1024 x 768 screen", help_wholly_on_small_screen,
     ["window frames"]),
    ("the windows' class is the menu entry's StartupWMClass", window_class_matches_menu_entry,
     ["window classes"]),
]


TABLES = [Table("smallscreen", ON_SMALL_SCREEN, desktops=("x",), screen=SMALL_SCREEN)]
