"""Display rows: the help window."""
# SPDX-License-Identifier: GPL-3.0-or-later

import os

import quendril as qd
from runner import Table
from tables.accelerators import focus_stop_button
from tables.common import focus_is, PROGRAM_END_TIMEOUT, row_is, rows_are, show_help, typed
from waits import check, wait_until

def help_away_by(how):
    def run(p):
        show_help(p)
        how(p)
        wait_until("the main window back", p.main_back)
        typed(p, "5")
    return run


def escape(p):
    p.keys("Escape")


def close_button(p):
    p.request_close(p.help_window())


def main_locked_while_help(p):
    typed(p, "1")
    show_help(p)
    p.keys("2", "3")
    p.click(p.entries()[1])
    wait_until("the help window in front", p.help_shown)
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    p.keys("4")
    rows_are(p, ["14", "", "", ""])


def focus_back_to_row_b(how):
    def run(p):
        p.click_entry(1)
        p.keys("5")
        row_is(p, 1, "5")
        show_help(p)
        how(p)
        wait_until("the main window back", p.main_back)
        p.keys("7", "7")
        rows_are(p, ["", "577", "", ""])
    return run


def focus_back_to_button(p):
    focus_stop_button(p)
    p.keys("h")
    wait_until("the help window in front", p.help_shown)
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    focus_is(p, "stop")


def minimised_help_comes_back(p):
    show_help(p)
    help_wid = p.help_window()
    p.minimise(help_wid)
    # openbox minimises the dialog (with its main window), however long a busy machine takes for
    # it; some managers refuse to minimise a dialog at all, which leaves nothing to bring back
    # (there a few seconds without it are taken for the refusal).
    if not os.environ.get("QUENDRIL_WM"):
        wait_until("openbox to minimise the help window", lambda: p.is_minimised(help_wid))
    else:
        try:
            wait_until("the help window minimised", lambda: p.is_minimised(help_wid), 5)
        except qd.CaseFailure:
            pass
    if not p.is_viewable(p.main):
        # The window manager took the main window down with its dialog: bring it back as a
        # task bar does.
        p.activate(p.main)
        wait_until("the main window back on screen", lambda: p.is_viewable(p.main))
    # A click that lands while the window manager is still restoring the windows may reach
    # neither; as a user would, click once more before calling the program locked.
    p.click(p.entries()[2])
    try:
        wait_until("the help window back in front", p.help_shown, 4)
    except qd.CaseFailure:
        p.click(p.entries()[2])
        wait_until("the help window back in front", p.help_shown)
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    typed(p, "9")


def close_main_during_help(p):
    show_help(p)
    p.request_close(p.main)
    wait_until("the help window in front", p.help_shown)
    check(p.proc.poll() is None, "the program ended while the help window was up")
    check(p.is_viewable(p.main), "the main window is gone")
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    p.request_close(p.main)
    wait_until("the program to end", lambda: p.proc.poll() is not None, timeout=PROGRAM_END_TIMEOUT)
    check(p.proc.returncode == 0, f"the program ended with {p.proc.returncode}")


def help_shown_again(p):
    show_help(p)
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    show_help(p)
    p.keys("Escape")
    wait_until("the main window back", p.main_back)


def main_locked_while_help_wayland(p):
    """The main window takes no input while the help window is up. A click on the locked main
    window gives it the keyboard (the compositor's choice; the program can only ask for the help
    window), and keys typed there go nowhere; a click on the help window brings the keyboard
    back to it."""
    typed(p, "1")
    show_help(p)
    p.keys("2", "3")
    p.click(p.entries()[1])
    # sway gives the clicked window the keyboard; where it grants the program's request for the
    # help window (an activation), the help window has it back.
    wait_until("the keyboard with one of the windows",
               lambda: p.is_active(p.main) or p.help_shown())
    p.keys("5", "6")
    check(p.is_viewable(p.help_window()), "the help window left the screen")
    p.click(p.find_named("Help / Info", title=qd.HELP_TITLE))
    wait_until("the help window in front", p.help_shown)
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    p.keys("4")
    rows_are(p, ["14", "", "", ""])


HELP = [
    ("Alt+H then Escape brings back the main window", help_away_by(escape)),
    ("the close button brings back the main window", help_away_by(close_button)),
    ("the main window takes no input while the help window is up", main_locked_while_help,
     ["activation"]),
    ("fault 2: after Escape the focus is back in row B", focus_back_to_row_b(escape)),
    ("fault 2: after the close button the focus is back in row B",
     focus_back_to_row_b(close_button)),
    ("fault 2: the focus goes back to a button", focus_back_to_button),
    ("fault 3: a minimised help window comes back at a click on the main window",
     minimised_help_comes_back, ["minimise"]),
    ("fault 4: closing the main window while help is up brings help forward",
     close_main_during_help),
    ("the help window shows again after it was closed", help_shown_again),
]


TABLES = [Table("help", HELP + [
    ("the main window takes no input while the help window is up (Wayland)",
     main_locked_while_help_wayland, ["refused activation"]),
])]
