#!/usr/bin/python3
"""The program's key and window rules on a real X display with a window manager.

Usage: display_test.py PROGRAM [TABLE ...] [--only REGEX]

Each table below is a theme; each row a named case run on a freshly started program, driven by
real X input and read back from outside the process (see quendril_display.py). Rows named
"fault N" are the faults first found on a real display that no offscreen test could see.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quendril_display as qd  # noqa: E402
from quendril_display import check, keys, type_text, wait_equal, wait_until  # noqa: E402

# The longest run there is: the largest prime below 2^63, entered as hex (the conversion takes "$"
# followed by hex digits). Its trial division takes a quarter of a second on the fast kernels
# here, so a key meant for the run is sent together with the key that starts it: X queues both,
# and the first event pump of the run handles the second.
LONG_PRIME_HEX = "$7FFFFFFFFFFFFFE7"

# How long a program asked to close may take to end before the row fails. Its end (the windows
# torn down, the accessibility bus and the display let go, in the sanitizer tree the leak check)
# is the one wait whose work grows with whatever else the machine runs: on a machine busy with
# four processes on two cores an idle program once took more than the usual 15 s. The limit only
# catches a program that never ends; a program that ends is seen at once.
PROGRAM_END_TIMEOUT = 60


def row_is(p, row, expected):
    wait_equal(f"row {'ABCD'[row]}", lambda: p.entry_text(row), expected)


def rows_are(p, expected):
    wait_equal("rows A to D", p.entry_texts, expected)


def focus_is(p, expected):
    wait_equal("the focused control", p.focused, expected)


def typed(p, text, row=0):
    """Types text into the focused field and waits until row holds it."""
    type_text(text)
    row_is(p, row, text)


def clipboard_is(p, expected):
    wait_equal("the clipboard", p.desktop.clipboard, expected)


# ---- the entry fields' keys ---------------------------------------------------------------------

def case_keys(before, key_names, after, clipboard=None, clipboard_after=None):
    """A case in row A: type `before`, press key_names (xdotool names), expect `after` there
    (and the clipboard as given, when given)."""
    def run(p):
        if clipboard is not None:
            p.desktop.set_clipboard(clipboard)
        if before:
            typed(p, before)
        keys(*key_names)
        row_is(p, 0, after)
        if clipboard_after is not None:
            clipboard_is(p, clipboard_after)
    return run


ENTRY_KEYS = [
    ("digits go in", case_keys("", ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"],
                               "1234567890")),
    ("letters, signs and blanks are discarded",
     case_keys("1", ["a", "B", "minus", "plus", "space", "x", "period", "2"], "12")),
    ("BackSpace deletes before the cursor", case_keys("123", ["BackSpace"], "12")),
    ("fault 1: Delete deletes after the cursor",
     case_keys("12345", ["Left", "Left", "Delete"], "1235")),
    ("keypad Delete deletes after the cursor",
     case_keys("12345", ["Left", "Left", "KP_Delete"], "1235")),
    ("fault 1: Shift+Delete cuts the selection",
     case_keys("12345", ["Home", "shift+End", "shift+Delete"], "", clipboard=b"-",
               clipboard_after=b"12345")),
    ("Ctrl+Insert copies and Shift+Insert pastes",
     case_keys("12345", ["shift+Home", "ctrl+Insert", "End", "shift+Insert"], "1234512345",
               clipboard=b"-", clipboard_after=b"12345")),
    ("Shift+Insert pastes the clipboard", case_keys("", ["shift+Insert"], "4242",
                                                    clipboard=b"4242")),
    ("Ctrl+V pastes nothing", case_keys("1", ["ctrl+v", "2"], "12", clipboard=b"4242")),
    ("Ctrl+C copies nothing", case_keys("12", ["shift+Home", "ctrl+c", "End", "3"], "123",
                                        clipboard=b"-", clipboard_after=b"-")),
    ("Ctrl+X cuts nothing", case_keys("12", ["shift+Home", "ctrl+x", "End", "3"], "123",
                                      clipboard=b"-", clipboard_after=b"-")),
    ("Ctrl+Z undoes nothing", case_keys("12", ["BackSpace", "ctrl+z", "3"], "13")),
    ("Ctrl+A selects nothing", case_keys("12", ["ctrl+a", "3"], "123")),
    ("Home and End move the cursor", case_keys("234", ["Home", "1", "End", "5"], "12345")),
    ("Left and Right move the cursor",
     case_keys("1245", ["Left", "Left", "3", "Right", "6"], "123465")),
    ("Shift+Left selects what a digit replaces",
     case_keys("12345", ["shift+Left", "shift+Left", "9"], "1239")),
    ("Shift+Home selects to the start", case_keys("12345", ["Left", "shift+Home", "7"], "75")),
    ("Shift+End selects to the end", case_keys("12345", ["Home", "Right", "shift+End", "8"],
                                               "18")),
    ("keypad digits go in with Num Lock", case_keys("", ["Num_Lock", "KP_1", "KP_2", "Num_Lock"],
                                                    "12")),
]


# ---- Enter and the lone zero --------------------------------------------------------------------

def enter_along_rows(p):
    for row, digit in enumerate("1234"):
        typed(p, digit, row)
        keys("Return")
        focus_is(p, ["Edit2", "Edit3", "Edit4", "fact/ggd"][row])
    rows_are(p, ["1", "2", "3", "4"])


def enter_on_fact_runs_command(p):
    for row, number in enumerate(["12", "18", "30", "42"]):
        typed(p, number, row)
        keys("Return")
    focus_is(p, "fact/ggd")
    keys("Return")
    wait_equal("the result", p.result, "6")


def lone_zero_goes(p):
    keys("0", "5")
    row_is(p, 0, "5")


def zero_after_digits_stays(p):
    keys("1", "0")
    row_is(p, 0, "10")


def zero_typed_in_front_stays(p):
    typed(p, "5")
    keys("Home", "0", "End", "6")
    row_is(p, 0, "056")


def repeated_zeros_stay(p):
    subprocess.run(["xset", "r", "rate", "250", "25"], check=True)
    qd.key_down("0")
    try:
        wait_until("auto-repeated zeros", lambda: p.entry_text(0).startswith("000"))
    finally:
        qd.key_up("0")
    keys("5")
    wait_until("the zeros and a 5", lambda: (lambda t: t.endswith("5") and t.startswith("000")
                                             and set(t[:-1]) == {"0"})(p.entry_text(0)))


def zero_moved_by_enter_release(p):
    # Enter's release goes to the next field, which a lone 0 in the first does not follow.
    keys("1", "Return")
    focus_is(p, "Edit2")
    keys("0", "Return")
    focus_is(p, "Edit3")
    rows_are(p, ["1", "", "", ""])


ENTER_AND_ZERO = [
    ("Enter moves down the rows and from D to fact/ggd", enter_along_rows),
    ("Enter on fact/ggd runs the command", enter_on_fact_runs_command),
    ("a lone 0 goes at its release", lone_zero_goes),
    ("a 0 after digits stays", zero_after_digits_stays),
    ("a 0 typed in front of digits stays", zero_typed_in_front_stays),
    ("zeros from a held, auto-repeating key stay", repeated_zeros_stay),
    ("a lone 0 left by Enter is gone at Enter's release", zero_moved_by_enter_release),
]


# ---- accelerators -------------------------------------------------------------------------------

def help_from_field(key):
    def run(p):
        keys(key)
        wait_until("the help window in front", p.help_shown)
    return run


def clear_from_field(key):
    def run(p):
        typed(p, "12")
        keys("Return")
        typed(p, "34", 1)
        keys(key)
        rows_are(p, ["", "", "", ""])
        wait_equal("the status line", p.status, "supply numbers")
        focus_is(p, "Edit1")
    return run


def two_rows(p):
    typed(p, "360")
    keys("Return")
    typed(p, "84", 1)


def factor_from_field(key):
    def run(p):
        two_rows(p)
        keys(key)
        wait_equal("the result", p.result, "12")
        wait_equal("the status line", p.status, "OK")
    return run


def on_layout(layout, case):
    def run(p):
        p.desktop.set_layout(layout)
        try:
            case(p)
        finally:
            p.desktop.set_layout("us")
    return run


def focus_stop_button(p):
    """Tabs from the focused field to the stop button."""
    for _ in range(4):
        if p.focused() == "stop":
            return
        keys("Tab")
        wait_until("the focus to move", lambda: p.focused() is not None)
    focus_is(p, "stop")


def plain_letter_on_button(letter, expect):
    def run(p):
        two_rows(p)
        focus_stop_button(p)
        keys(letter)
        expect(p)
    return run


def enter_long_prime(p, rows=1):
    p.desktop.set_clipboard(LONG_PRIME_HEX)
    for row in range(rows):
        keys("shift+Insert")
        row_is(p, row, LONG_PRIME_HEX)
        if row + 1 < rows:
            keys("Return")


def stops_run(stop_keys, start_keys=("alt+f",)):
    """Row A holds the long prime; the stop keys go with the start keys. Stopped, the row reports
    "process interrupted" and the empty rows after it leave that; had the stop come after the
    run, it would have cleared everything instead."""
    def run(p):
        enter_long_prime(p)
        keys(*start_keys, *stop_keys, delay=0)
        wait_equal("the status line", p.status, "process interrupted")
        row_is(p, 0, LONG_PRIME_HEX)
    return run


def letter_typed_nowhere(p):
    keys("1", "alt+x", "alt+1", "2")
    row_is(p, 0, "12")


def cyrillic_letter_discarded(p):
    keys("1", "Cyrillic_a", "2")
    row_is(p, 0, "12")


ACCELERATORS = [
    ("Alt+H from a field shows the help window", help_from_field("alt+h")),
    ("Alt+S from a field clears every row", clear_from_field("alt+s")),
    ("Alt+F from a field runs the factor command", factor_from_field("alt+f")),
    ("Alt+Shift+F works as Alt+F", factor_from_field("alt+shift+f")),
    ("Alt with another letter or a digit types nothing", letter_typed_nowhere),
    ("h on a focused button shows the help window",
     plain_letter_on_button("h", lambda p: wait_until("the help window in front", p.help_shown))),
    ("F on a focused button runs the factor command",
     plain_letter_on_button("F", lambda p: wait_equal("the result", p.result, "12"))),
    ("Alt+S during a run stops the row", stops_run(["alt+s"])),
    ("s on fact/ggd during a run stops the row",
     stops_run(["s"], start_keys=("Return", "Return", "Return", "Return", "Return"))),
    ("fault 6: Alt+H on a Russian layout shows the help window",
     on_layout("ru", help_from_field("alt+Cyrillic_er"))),
    ("fault 6: Alt+S on a Russian layout clears every row",
     on_layout("ru", clear_from_field("alt+Cyrillic_yeru"))),
    ("fault 6: Alt+F on a Russian layout runs the factor command",
     on_layout("ru", factor_from_field("alt+Cyrillic_a"))),
    ("fault 6: Alt+S on a Russian layout during a run stops the row",
     on_layout("ru", stops_run(["alt+Cyrillic_yeru"], start_keys=("alt+Cyrillic_a",)))),
    ("fault 6: Alt+H on a Hebrew layout shows the help window",
     on_layout("il", help_from_field("alt+hebrew_yod"))),
    ("a Cyrillic letter is discarded in a field", on_layout("ru", cyrillic_letter_discarded)),
]


# ---- focus order and the focus cue --------------------------------------------------------------

def tab_order(key, order):
    def run(p):
        for expected in order:
            keys(key)
            focus_is(p, expected)
    return run


def arrows_round_buttons(p):
    focus_stop_button(p)
    for key, expected in [("Right", "fact/ggd"), ("Right", "help"), ("Right", "stop"),
                          ("Left", "help"), ("Up", "fact/ggd"), ("Down", "help"),
                          ("Down", "stop")]:
        keys(key)
        focus_is(p, expected)


def click_focuses_without_selecting(p):
    typed(p, "123")
    keys("Return")
    focus_is(p, "Edit2")
    p.click_entry(0)
    keys("4")
    wait_until("a digit added, not replacing", lambda: p.entry_text(0) in ("1234", "4123",
                                                                           "1423", "1243"))


def button_pixels(p, name):
    return p.desktop.pixels(p.extents(p.button(name)))


def cue_after(setup, target):
    """The focus cue: target's pixels once the keyboard has moved the focus onto it differ from
    its pixels without the focus."""
    def run(p):
        unfocused = button_pixels(p, target)
        setup(p)
        focus_is(p, target)
        wait_until(f"the focus cue on {target}", lambda: button_pixels(p, target) != unfocused)
    return run


def enter_to_fact(p):
    keys("Return", "Return", "Return", "Return")


def click_fact_then_right(p):
    p.click(p.button("fact/ggd"))
    focus_is(p, "fact/ggd")
    keys("Right")


FOCUS = [
    ("the focus starts in row A", lambda p: focus_is(p, "Edit1")),
    ("Tab goes round A, B, C, D, stop, fact/ggd, help",
     tab_order("Tab", ["Edit2", "Edit3", "Edit4", "stop", "fact/ggd", "help", "Edit1"])),
    ("Shift+Tab goes the other way round",
     tab_order("shift+Tab", ["help", "fact/ggd", "stop", "Edit4", "Edit3", "Edit2", "Edit1"])),
    ("the arrow keys go round the three buttons", arrows_round_buttons),
    ("a click focuses a field without selecting its text", click_focuses_without_selecting),
    ("fault 5: Enter from row D shows the focus on fact/ggd", cue_after(enter_to_fact,
                                                                       "fact/ggd")),
    ("an arrow key after a click shows the focus on help",
     cue_after(click_fact_then_right, "help")),
]


# ---- the help window ----------------------------------------------------------------------------

def show_help(p):
    keys("alt+h")
    wait_until("the help window in front", p.help_shown)


def help_away_by(how):
    def run(p):
        show_help(p)
        how(p)
        wait_until("the main window back", p.main_back)
        typed(p, "5")
    return run


def escape(p):
    keys("Escape")


def close_button(p):
    p.request_close(p.help_window())


def main_locked_while_help(p):
    typed(p, "1")
    show_help(p)
    keys("2", "3")
    p.click(p.entries()[1])
    wait_until("the help window in front", p.help_shown)
    keys("Escape")
    wait_until("the main window back", p.main_back)
    keys("4")
    rows_are(p, ["14", "", "", ""])


def focus_back_to_row_b(how):
    def run(p):
        p.click_entry(1)
        keys("5")
        row_is(p, 1, "5")
        show_help(p)
        how(p)
        wait_until("the main window back", p.main_back)
        keys("7", "7")
        rows_are(p, ["", "577", "", ""])
    return run


def focus_back_to_button(p):
    focus_stop_button(p)
    keys("h")
    wait_until("the help window in front", p.help_shown)
    keys("Escape")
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
    keys("Escape")
    wait_until("the main window back", p.main_back)
    typed(p, "9")


def close_main_during_help(p):
    show_help(p)
    p.request_close(p.main)
    wait_until("the help window in front", p.help_shown)
    check(p.proc.poll() is None, "the program ended while the help window was up")
    check(p.is_viewable(p.main), "the main window is gone")
    keys("Escape")
    wait_until("the main window back", p.main_back)
    p.request_close(p.main)
    wait_until("the program to end", lambda: p.proc.poll() is not None, timeout=PROGRAM_END_TIMEOUT)
    check(p.proc.returncode == 0, f"the program ended with {p.proc.returncode}")


def help_shown_again(p):
    show_help(p)
    keys("Escape")
    wait_until("the main window back", p.main_back)
    show_help(p)
    keys("Escape")
    wait_until("the main window back", p.main_back)


HELP = [
    ("Alt+H then Escape brings back the main window", help_away_by(escape)),
    ("the close button brings back the main window", help_away_by(close_button)),
    ("the main window takes no input while the help window is up", main_locked_while_help),
    ("fault 2: after Escape the focus is back in row B", focus_back_to_row_b(escape)),
    ("fault 2: after the close button the focus is back in row B",
     focus_back_to_row_b(close_button)),
    ("fault 2: the focus goes back to a button", focus_back_to_button),
    ("fault 3: a minimised help window comes back at a click on the main window",
     minimised_help_comes_back),
    ("fault 4: closing the main window while help is up brings help forward",
     close_main_during_help),
    ("the help window shows again after it was closed", help_shown_again),
]


# ---- the error box and pastes -------------------------------------------------------------------

def paste(p, data, row=0):
    p.desktop.set_clipboard(data)
    keys("shift+Insert")


def field_bytes(p):
    """Row A's text exactly, copied out through the field's own copy key."""
    p.desktop.set_clipboard(b"-")
    keys("End", "shift+Home", "ctrl+Insert", "End")
    return wait_until("the field's copy", lambda: (
        lambda c: c if c != b"-" else None)(p.desktop.clipboard()))


def error_box_case(pasted, held=None):
    held = pasted if held is None else held

    def run(p):
        paste(p, pasted)
        wait_until("the paste", lambda: p.entry_text(0) != "")
        check(field_bytes(p) == held, f"the field holds {field_bytes(p)!r}, expected {held!r}")
        keys("alt+f")
        p.error_box_ready()
        expected = b"'" + held + b"' is not a valid integer value."
        text = p.error_box_text()
        check(text == expected, f"the error box says {text!r}, expected {expected!r}")
    return run


def error_box_ok_and_again(p):
    paste(p, b"12a")
    row_is(p, 0, "12a")
    keys("alt+f")
    p.error_box_ready()
    keys("Return")
    wait_until("the error box gone", lambda: p.error_box() is None)
    wait_until("the main window active", lambda: p.is_active(p.main))
    keys("alt+f")
    p.error_box_ready()
    keys("Return")
    wait_until("the error box gone", lambda: p.error_box() is None)
    keys("BackSpace", "Return")
    row_is(p, 0, "12")
    typed(p, "18", 1)
    keys("alt+f")
    wait_equal("the result", p.result, "6")


def long_paste_cut(pasted, held):
    def run(p):
        paste(p, pasted)
        wait_until("the paste", lambda: p.entry_text(0) != "")
        wait_equal("the field's text", lambda: field_bytes(p), held)
    return run


EMOJI = "\U0001F600".encode()

ERROR_BOX = [
    ("a pasted letter: the box, OK, and the command works again", error_box_ok_and_again),
    ("the box quotes a pasted text", error_box_case(b" 12 ")),
    ("fault 7: the box quotes a pasted NUL and what follows", error_box_case(b"12\x0034")),
    ("fault 7: an emoji that fits goes in whole and is quoted whole",
     error_box_case(b"12345678901234567" + EMOJI)),
    ("fault 7: an emoji past the limit stays out whole",
     long_paste_cut(b"123456789012345678" + EMOJI, b"123456789012345678")),
    ("a paste longer than the limit is cut to 18 characters",
     long_paste_cut(b"1234567890" * 3, b"123456789012345678")),
]


# ---- the entry field's context menu -------------------------------------------------------------

def menu_items(p, row=0):
    return p.context_menu(p.entries()[row])


# The field's own items in Dutch, then the copies of the row's strip and of the result.
FIELD_MENU = ["Ongedaan maken", "Opnieuw", "Knippen", "Kopi\u00ebren", "Plakken", "Verwijderen",
              "Alles selecteren", "Kopieer ontbinding", "Kopieer ggd"]


def item_names(items):
    """The menu's item names without their keys, as a user reads them."""
    return [name.split("\t")[0] for name, _ in items]


def menu_shows_working_keys(p):
    typed(p, "12")
    items = dict(menu_items(p))
    keys("Escape")
    shown = {name.split("\t")[0]: (name.split("\t")[1] if "\t" in name else "")
             for name in items}
    expected = {"Knippen": "Shift+Del", "Kopi\u00ebren": "Ctrl+Ins", "Plakken": "Shift+Ins"}
    for item, key in expected.items():
        check(shown.get(item) == key, f"menu item {item!r} shows {shown.get(item)!r}")
    for item in ("Ongedaan maken", "Opnieuw", "Alles selecteren", "Verwijderen"):
        if item in shown:
            check(shown[item] == "", f"menu item {item!r} shows {shown[item]!r}")


def menu_in_dutch(p):
    names = item_names(menu_items(p))
    keys("Escape")
    check(names == FIELD_MENU, f"the field's menu reads {names}")


def menu_by_key(open_keys):
    """The key opens the focused field's menu, the same menu a right click opens."""
    def run(p):
        p.click_entry(2)
        names = item_names(p.context_menu(p.entries()[2], open_keys=open_keys))
        keys("Escape")
        check(names == FIELD_MENU, f"{open_keys} opened {names}")
        focus_is(p, "Edit3")
    return run


def copy_by_keyboard(rows, row, letter, expected):
    """Factors rows by Alt+F, then from row's field: Shift+F10 and the item's access letter put
    expected on the clipboard."""
    def run(p):
        for i, text in enumerate(rows):
            if text:
                p.click_entry(i)
                typed(p, text, i)
        keys("alt+f")
        wait_equal("the status line", p.status, "OK")
        p.desktop.set_clipboard(b"-")
        p.click_entry(row)
        p.context_menu(p.entries()[row], open_keys="shift+F10")
        keys(letter)
        clipboard_is(p, expected)
        focus_is(p, f"Edit{row + 1}")
    return run


def menu_paste_of_zero_stays(p):
    p.desktop.set_clipboard(b"0")
    items = menu_items(p)
    paste_item = [a for name, a in items if name.startswith("Plakken")]
    check(paste_item, f"no Paste item in {[n for n, _ in items]}")
    p.click(paste_item[0])
    row_is(p, 0, "0")
    # Only a key released in the field takes a lone 0 away; keys elsewhere leave it.
    p.click_entry(1)
    keys("5")
    rows_are(p, ["0", "5", "", ""])


MENU = [
    ("fault 8: the field's menu shows the keys that work there", menu_shows_working_keys),
    ("a 0 pasted from the menu stays", menu_paste_of_zero_stays),
    ("the field's menu is Dutch, with the copies of the row and the result", menu_in_dutch),
    ("Shift+F10 opens the field's menu", menu_by_key("shift+F10")),
    ("the Menu key opens the field's menu", menu_by_key("Menu")),
    ("a row's factorisation copied from the keyboard",
     copy_by_keyboard(["360", "84"], 1, "b", b"84 = 2^2 * 3 * 7")),
    ("the result copied from the keyboard",
     copy_by_keyboard(["360", "84"], 0, "g", b"gcd(A,B) = 12")),
]


# ---- closing ------------------------------------------------------------------------------------

def close_during_run(p):
    # Four long rows make the longest run the program has: seconds on a slow machine, a tenth of
    # a second on the fastest seen, where the close may land just after the run. Either way the
    # program must end, and with 0; the offscreen lifecycle tests close the window inside a run.
    enter_long_prime(p, rows=4)
    keys("alt+f")
    p.request_close(p.main)
    wait_until("the program to end", lambda: p.proc.poll() is not None, timeout=120)
    check(p.proc.returncode == 0, f"the program ended with {p.proc.returncode}")


def close_when_idle(p):
    p.request_close(p.main)
    wait_until("the program to end", lambda: p.proc.poll() is not None, timeout=PROGRAM_END_TIMEOUT)
    check(p.proc.returncode == 0, f"the program ended with {p.proc.returncode}")


CLOSING = [
    ("closing when idle ends the program", close_when_idle),
    ("closing during a run ends the program once the command is over", close_during_run),
]

# ---- the program on a small screen, and the desktop's view of it --------------------------------

SMALL_SCREEN = (1024, 768)
DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                             "org.example.quendril.desktop")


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
    keys("Escape")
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
    started = p.desktop.start(link)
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
    ("the help window lies wholly on a 1024 x 768 screen", help_wholly_on_small_screen),
    ("the windows' class is the menu entry's StartupWMClass", window_class_matches_menu_entry),
]

# ---- a dark desktop colour scheme ---------------------------------------------------------------

# A dark colour scheme as a KDE desktop hands it to Qt programs: Qt's KDE theme reads kdeglobals
# from the user's configuration folder when the desktop says it is KDE.
DARK_KDEGLOBALS = """[General]
ColorScheme=BreezeDark

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=239,240,241

[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=239,240,241

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
"""


def dark_desktop_env(desktop):
    config = os.path.join(desktop.tmp, "dark-config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "kdeglobals"), "w") as f:
        f.write(DARK_KDEGLOBALS)
    return {"XDG_CONFIG_HOME": config, "XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}


def luminance(rgb):
    def channel(v):
        x = v / 255.0
        return x / 12.92 if x <= 0.03928 else ((x + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def text_contrast(p, accessible):
    """The ground of a control's text (the commonest colour of the left half of its middle band,
    where the text starts and no frame runs) and the contrast of the ink that differs most from
    it."""
    x, y, w, h = p.extents(accessible)
    raw = p.desktop.pixels((x + 4, y + h // 4, w // 2 - 4, h // 2))
    pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    counts = {}
    for px in pixels:
        counts[px] = counts.get(px, 0) + 1
    ground = max(counts, key=counts.get)
    g = luminance(ground)

    def contrast(c):
        return (max(luminance(c), g) + 0.05) / (min(luminance(c), g) + 0.05)
    ink = max(counts, key=contrast)
    return ground, ink, contrast(ink)


def readable(name, text, ground=None):
    """The control named name, holding text, shows it at a contrast of 4.5:1 or more (on ground,
    when given)."""
    def run(p):
        if name.startswith("getal "):
            p.click_entry(ord(name[-1]) - ord("A"))
            typed(p, text, ord(name[-1]) - ord("A"))
            control = p.entries()[ord(name[-1]) - ord("A")]
        else:
            control = p.find_named(name)
        def contrast_met():
            seen = text_contrast(p, control)
            return seen if seen[2] >= 4.5 and (ground is None or seen[0] == ground) else None
        try:
            wait_until(f"{name} readable", contrast_met)
        except qd.CaseFailure:
            seen_ground, ink, contrast = text_contrast(p, control)
            raise qd.CaseFailure(f"{name}: ground {seen_ground}, ink {ink}, "
                                 f"contrast {contrast:.2f}:1")
    return run


DARK_DESKTOP = [
    ("an entry field under a dark scheme: white with black text",
     readable("getal A", "360", (255, 255, 255))),
    ("row C's entry field, clicked into", readable("getal C", "84", (255, 255, 255))),
    ("the fact/ggd button", readable("fact/ggd", "")),
]

# Tables that start the program in an environment of their own.
TABLE_ENV = {"darkdesktop": dark_desktop_env,
             "scaled": lambda desktop: {"QT_SCALE_FACTOR": "2"},
             "scaled_1_5": lambda desktop: {"QT_SCALE_FACTOR": "1.5"}}

# ---- input methods: dead keys and Compose -------------------------------------------------------

def composed(layout, options, key_names, expected="123"):
    """Row A on a layout (with XKB options): type 1 and 2, then key_names (dead keys or a
    Compose sequence, whose composed character an input method commits), then 3. Only the
    digits go in."""
    def run(p):
        p.desktop.set_layout(layout, *options)
        try:
            keys("1", "2")
            row_is(p, 0, "12")
            if key_names:
                keys(*key_names)
            keys("3")
            row_is(p, 0, expected)
            keys("4")
            row_is(p, 0, expected + "4")
        finally:
            p.desktop.set_layout("us")
    return run


COMPOSE = ("compose:ralt",)

INPUT_METHODS = [
    ("fault 1: de, ^ then e commits no letter", composed("de", (), ["dead_circumflex", "e"])),
    ("fault 1: de, acute then space commits no sign", composed("de", (), ["dead_acute", "space"])),
    ("fault 1: de, ^ then 1 commits no superscript", composed("de", (), ["dead_circumflex", "1"])),
    ("fault 1: fr, ^ then o", composed("fr", (), ["dead_circumflex", "o"])),
    ("fault 1: fr, diaeresis then u", composed("fr", (), ["dead_diaeresis", "u"])),
    ("fault 1: us(intl), ' then e", composed("us(intl)", (), ["dead_acute", "e"])),
    ("fault 1: us(intl), ` then a", composed("us(intl)", (), ["dead_grave", "a"])),
    ("fault 1: Compose 1 2 commits no fraction",
     composed("us", COMPOSE, ["Multi_key", "1", "2"])),
    ("fault 1: Compose o c commits no sign", composed("us", COMPOSE, ["Multi_key", "o", "c"])),
    ("fault 1: Compose - - . commits no dash",
     composed("us", COMPOSE, ["Multi_key", "minus", "minus", "period"])),
    ("digits still go in with a Compose key set", composed("us", COMPOSE, [])),
]


# ---- what a field holds: line breaks, bidirectional and invisible characters -------------------

def pasted_holds(pasted, held, shown):
    """Row A after a paste holds `held` (bytes); the error box then quotes the field exactly
    (its copy key), and shows `shown` (its label, read through the accessibility bus) on one
    line, invisible characters spelled out."""
    def run(p):
        paste(p, pasted)
        wait_until("the paste", lambda: p.entry_text(0) != "")
        got = field_bytes(p)
        check(got == held, f"the field holds {got!r}, expected {held!r}")
        keys("alt+f")
        box = p.error_box_ready()
        expected = b"'" + held + b"' is not a valid integer value."
        text = p.error_box_text()
        check(text == expected, f"the error box copies {text!r}, expected {expected!r}")
        labels = [a.name for a in p._walk(box) if a.getRole() == qd.pyatspi.ROLE_LABEL
                  and "valid integer" in a.name]
        check(labels == [shown], f"the error box shows {labels!r}, expected {[shown]!r}")
    return run


def box_shows(quoted, right_to_left=False):
    """The error box's text for a quoted field text as shown; a text with right-to-left letters
    is shown in a left-to-right override, so that its characters stand in the order held."""
    text = f"'{quoted}' is not a valid integer value."
    return "\u202d" + text + "\u202c" if right_to_left else text


def atspi_sets_entry(p):
    """Text set through the accessibility bus keeps the field's rules: one line, 18 characters."""
    editable = p.entries()[0].queryEditableText()
    editable.setTextContents("12\n34")
    row_is(p, 0, "12 34")
    editable.setTextContents("1234567890" * 3)
    row_is(p, 0, "123456789012345678")


def click_in_held_order(p):
    """A click just inside the field's left edge puts the cursor before its first character, as
    the field draws it: a digit typed then goes first, after a right-to-left override too."""
    paste(p, "\u202e123".encode())
    wait_until("the paste", lambda: p.entry_text(0) != "")
    x, y, w, h = p.extents(p.entries()[0])
    qd.click_at(x + 4, y + h // 2)
    keys("5")
    wait_equal("the digit typed after the click", lambda: p.entry_text(0), "5\u202e123")


FIELD_TEXT = [
    ("fault 10: a pasted line break becomes a space",
     pasted_holds(b"12\n34", b"12 34", box_shows("12 34"))),
    ("fault 10: a pasted CR LF becomes one space",
     pasted_holds(b"12\r\n34\r\n", b"12 34 ", box_shows("12 34 "))),
    ("fault 4: a right-to-left override is held and spelled out in the box",
     pasted_holds("\u202e123".encode(), "\u202e123".encode(),
                  box_shows("<U+202E>123"))),
    ("fault 4: a zero-width space is held and spelled out in the box",
     pasted_holds("1\u200b2".encode(), "1\u200b2".encode(),
                  box_shows("1<U+200B>2"))),
    *[(f"fault 4: {what} is held and spelled out in the box",
       pasted_holds(f"1{c}2".encode(), f"1{c}2".encode(), box_shows(f"1<U+{ord(c):04X}>2")))
      for what, c in [("a combining grapheme joiner", "\u034f"),
                      ("a variation selector", "\ufe0f"),
                      ("a Mongolian variation selector", "\u180b"),
                      ("a Khmer inherent vowel", "\u17b4")]],
    ("fault 4: a combining accent with no base is held and spelled out in the box",
     pasted_holds("\u030112".encode(), "\u030112".encode(), box_shows("<U+0301>12"))),
    ("fault 4: Hebrew letters show in the order held",
     pasted_holds("1\u05d0\u05d12".encode(), "1\u05d0\u05d12".encode(),
                  box_shows("1\u05d0\u05d12", right_to_left=True))),
    ("fault 4: a click lands where the field draws a reordered text", click_in_held_order),
    ("fault 10: text set through the accessibility bus stays on one line", atspi_sets_entry),
]


# ---- the help text, window roles and the keyboard while help is up -----------------------------

def help_text(p):
    """The help text as the accessibility bus reads it."""
    window = p.window_accessible(qd.HELP_TITLE)
    memo = [a for a in p._walk(window) if a.getRole() == qd.pyatspi.ROLE_TEXT]
    check(len(memo) == 1, f"expected one help text, found {len(memo)}")
    return memo[0]


def memo_text(p):
    text = help_text(p).queryText()
    return text.getText(0, -1)


def help_text_under(layout, options, key_names):
    def run(p):
        show_help(p)
        before = memo_text(p)
        check(before.startswith("Quendril\n"), f"the help text starts {before[:20]!r}")
        p.desktop.set_layout(layout, *options)
        try:
            keys("ctrl+Home")
            keys(*key_names)
            # Escape after them: once the window is gone, the keys before it were handled.
            keys("Escape")
            wait_until("the main window back", p.main_back)
        finally:
            p.desktop.set_layout("us")
        show_help(p)
        check(memo_text(p) == before, f"the help text became {memo_text(p)[:30]!r}")
    return run


def help_text_not_editable_by_atspi(p):
    show_help(p)
    memo = help_text(p)
    before = memo_text(p)
    check(memo.getState().contains(qd.pyatspi.STATE_READ_ONLY), "the help text is not read-only")
    try:
        memo.queryEditableText()
        offered = True
    except NotImplementedError:
        offered = False
    check(not offered, "the help text offers editable text")
    # A client that calls the method all the same changes nothing.
    from gi.repository import Atspi
    try:
        Atspi.EditableText.set_text_contents(memo, "REPLACED")
    except Exception:
        pass
    check(memo_text(p) == before, f"the help text became {memo_text(p)[:30]!r}")
    keys("Escape")
    wait_until("the main window back", p.main_back)
    show_help(p)
    check(memo_text(p) == before, "the help text changed between showings")


def window_roles(p):
    main = p.window_accessible()
    check(main.getRole() == qd.pyatspi.ROLE_FRAME, f"the main window is a {main.getRoleName()}")
    show_help(p)
    help_window = p.window_accessible(qd.HELP_TITLE)
    check(help_window.getRole() == qd.pyatspi.ROLE_DIALOG,
          f"the help window is a {help_window.getRoleName()}")


def main_activated_during_help(how):
    def run(p):
        typed(p, "1")
        show_help(p)
        how(p)
        wait_until("the help window in front with the keyboard", p.help_shown)
        keys("2", "Escape")
        wait_until("the main window back", p.main_back)
        keys("3")
        rows_are(p, ["13", "", "", ""])
    return run


def activate_by_wmctrl(p):
    qd._run(["wmctrl", "-i", "-a", hex(p.main)])


def click_main_title_bar(p):
    x, y, w, _ = p.extents(p.window_accessible())
    # The title bar lies just above the client area, which the window's extents cover.
    qd.click_at(x + w // 3, y - 10)


def alt_tab(p):
    keys("alt+Tab")


HELP_AND_ROLES = [
    ("fault 2: the help text under de dead keys", help_text_under(
        "de", (), ["dead_circumflex", "a", "dead_acute", "e"])),
    ("fault 2: the help text under Compose", help_text_under(
        "us", COMPOSE, ["Multi_key", "o", "c", "Multi_key", "1", "2"])),
    ("fault 2: the help text under plain keys", help_text_under(
        "us", (), ["a", "BackSpace", "Delete", "Return", "ctrl+v", "shift+Insert"])),
    ("fault 2: the help text refuses the accessibility bus", help_text_not_editable_by_atspi),
    ("fault 6: the main window is a frame and help a dialog", window_roles),
    ("fault 9: wmctrl activating the main window hands the keyboard to help",
     main_activated_during_help(activate_by_wmctrl)),
    ("fault 9: a click on the main window's title bar hands the keyboard to help",
     main_activated_during_help(click_main_title_bar)),
    ("fault 9: Alt+Tab to the main window hands the keyboard to help",
     main_activated_during_help(alt_tab)),
]


# ---- keys and clicks in order with a screen reader listening ------------------------------------

def key_before_click(p):
    """A digit typed in row A and, before the program has the key, a click into row B: with a
    client listening to keys on the accessibility bus, the bridge holds each key until the client
    has seen it, while the click comes straight in. The client here clicks row B as it sees the
    digit, so the click always comes first; the digit belongs in row A all the same."""
    from gi.repository import GLib

    box = p.entries()[1]
    x, y, w, h = p.extents(box)
    seen = []

    def on_key(event):
        if event.type == qd.pyatspi.KEY_PRESSED_EVENT and event.event_string == "5" and not seen:
            seen.append(event)
            qd.click_at(x + w // 2, y + h // 2)
            # The program has the click, not yet the digit (unless the bridge stopped waiting).
            try:
                wait_until("the click in row B", lambda: p.focused() == "Edit2", 5)
            except qd.CaseFailure:
                pass
        return False

    def on_focus(event):
        pass

    # As a screen reader does: listen to focus changes (the bridge sends keys to the bus only
    # while some client listens to events) and to keys, answering for each key before the
    # program gets it.
    pyatspi = qd.pyatspi
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerKeystrokeListener(
        on_key, kind=(pyatspi.KEY_PRESSED_EVENT,), synchronous=True, preemptive=True)
    try:
        keys("5")

        def clicked():
            GLib.MainContext.default().iteration(False)
            return seen

        wait_until("the listener to see the digit", clicked)
        focus_is(p, "Edit2")
    finally:
        pyatspi.Registry.deregisterKeystrokeListener(on_key, kind=(pyatspi.KEY_PRESSED_EVENT,))
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    keys("6")
    rows_are(p, ["5", "6", "", ""])


class KeyListener:
    """A client on the accessibility bus that listens as a screen reader does: to focus changes
    and, unless only focus is asked for, to every key pressed and released, answering for each
    key (synchronously, and giving it back) before the program gets it. The bridge holds each key
    until the answer. The client answers as its main loop runs: pump() runs it, and a probe that
    waits for the program's state runs it on every look."""

    def __init__(self, keys=True):
        self.keys = keys
        self.seen = 0
        self.kinds = (qd.pyatspi.KEY_PRESSED_EVENT, qd.pyatspi.KEY_RELEASED_EVENT)

    def _on_key(self, event):
        self.seen += 1
        return False

    def _on_focus(self, event):
        pass

    def __enter__(self):
        registry = qd.pyatspi.Registry
        registry.registerEventListener(self._on_focus, "object:state-changed:focused")
        if self.keys:
            registry.registerKeystrokeListener(self._on_key, kind=self.kinds, synchronous=True,
                                               preemptive=True)
        return self

    def __exit__(self, *exc):
        registry = qd.pyatspi.Registry
        if self.keys:
            registry.deregisterKeystrokeListener(self._on_key, kind=self.kinds)
        registry.deregisterEventListener(self._on_focus, "object:state-changed:focused")

    @staticmethod
    def pump():
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def looking(self, probe):
        """probe, run after the client has answered what is waiting."""
        def run():
            self.pump()
            return probe()
        return run


def held_keys(start_row, key_names, rows, focus, status=None):
    """Clicks row start_row's field, then types key_names (xdotool names) 12 ms apart with a
    client listening to keys: rows A to D, the focus (when given) and the status line (when
    given) end as they do without one, and the help window is not up."""
    def run(p):
        p.click_entry(start_row)
        focus_is(p, f"Edit{start_row + 1}")
        with KeyListener() as listener:
            keys(*key_names, delay=12)
            wait_equal("rows A to D", listener.looking(p.entry_texts), rows)
            if focus is not None:
                wait_equal("the focused control", listener.looking(p.focused), focus)
            wait_until("no help window", listener.looking(
                lambda: p.help_window() is None or not p.is_viewable(p.help_window())))
            if status is not None:
                wait_equal("the status line", listener.looking(p.status), status)
            # Each key is at least one press the client answered for (a chord's modifier is
            # another, on Wayland sent apart).
            check(listener.seen >= len(key_names),
                  f"the client saw {listener.seen} key events for {len(key_names)} keys")
    return run


def strip_name(p, letter):
    """What row letter's strip shows, as the bus names it."""
    for a in p.find_all(qd.pyatspi.ROLE_LABEL):
        if (a.description or "").startswith("ontbinding van rij " + letter):
            return a.name
    return None


def held_enter_closes_error_box(p):
    """Enter on fact/ggd with row B one the command refuses, and Enter again at once, with a
    client listening to keys: the first runs the command, which factors row A and brings up the
    error box at row B while the second is still held; the second closes that box (it has the
    focus), where it used to press fact/ggd under the box and stack a second box."""
    typed(p, "360")
    p.click_entry(1)
    p.desktop.set_clipboard(b"12a")
    keys("shift+Insert")
    row_is(p, 1, "12a")
    p.click_entry(3)
    keys("Return")
    focus_is(p, "fact/ggd")
    check(strip_name(p, "A") == "", "row A was factored before Enter")
    with KeyListener() as listener:
        keys("Return", "Return", delay=12)
        wait_until("the listener to see a key", listener.looking(lambda: listener.seen >= 1))
        wait_equal("row A's strip", listener.looking(lambda: strip_name(p, "A")),
                   "2^3 \u00b7 3^2 \u00b7 5")
        wait_until("the error box closed by the second Enter",
                   listener.looking(lambda: p.error_box() is None))
    # Where the focus ends is left out, as for help below: a box closed before the window manager
    # handed it the keyboard may leave no window with it (seen once on Wayland).
    rows_are(p, ["360", "12a", "", ""])


ORDER = [
    ("fault 12: a digit held by the accessibility bridge goes to the field it was typed in",
     key_before_click),
    ("fault 2: held Enter and Tab take the keys typed after them along",
     held_keys(0, ["1", "2", "Return", "3", "4", "Return", "5", "6", "Tab", "7", "8"],
               ["12", "34", "56", "78"], "Edit4")),
    ("fault 2: a held Enter from row D, then Enter on fact/ggd runs the factor command",
     held_keys(3, ["3", "6", "0", "Return", "Return"], ["", "", "", "360"], "fact/ggd", "OK")),
    ("fault 2: a held Enter brings up the error box and the next Enter closes it",
     held_enter_closes_error_box),
    # Where the focus ends is left out: the window manager may not yet have handed help the
    # keyboard when it is closed again, and then may give the main window's request to have it
    # back no heed (seen once in four runs on X, beside a build).
    ("fault 2: a held Alt+H brings up help, and the Escape after it closes help",
     held_keys(0, ["1", "alt+h", "Escape", "2"], ["12", "", "", ""], None)),
]



# ---- the accessibility bus: text at every offset, edits as pastes, every method of every control -

# How long one call over the bus may take before the program counts as hung. It bounds a wait for
# an answer that never comes (a loop in the program's UI thread), and paces nothing.
HANG_BOUND_MS = 10000
# An offset far past the end of any text here.
FAR = 1000000


class Answers:
    """Calls over the bus with HANG_BOUND_MS as the bus's time-out (the library's own is under a
    second, too short for a busy machine and no bound on a hang), counting the calls; a call that
    gets no answer fails the row, any other error is an answer."""

    def __init__(self, p):
        self.p = p
        self.calls = 0

    def __enter__(self):
        from gi.repository import Atspi
        Atspi.set_timeout(HANG_BOUND_MS, 2 * HANG_BOUND_MS)
        return self

    def __exit__(self, *exc):
        from gi.repository import Atspi
        Atspi.set_timeout(800, 15000)  # the library's own
        return False

    def __call__(self, what, fn, *args):
        self.calls += 1
        try:
            return fn(*args)
        except Exception as error:
            text = str(error).lower()
            if "timeout" in text or "timed out" in text or "no reply" in text:
                raise qd.CaseFailure(f"no answer within {HANG_BOUND_MS} ms to {what}: {error}")
            check(self.p.proc.poll() is None, f"the program ended during {what}")
            return error


def text_boundaries():
    return [qd.pyatspi.TEXT_BOUNDARY_CHAR, qd.pyatspi.TEXT_BOUNDARY_WORD_START,
            qd.pyatspi.TEXT_BOUNDARY_WORD_END, qd.pyatspi.TEXT_BOUNDARY_SENTENCE_START,
            qd.pyatspi.TEXT_BOUNDARY_SENTENCE_END, qd.pyatspi.TEXT_BOUNDARY_LINE_START,
            qd.pyatspi.TEXT_BOUNDARY_LINE_END]


def interface(control, query):
    """The interface control's query method (queryText, queryAction, ...) gives, or None where
    the control has none."""
    try:
        return getattr(control, query)()
    except NotImplementedError:
        return None


def pieces_at_the_end(p):
    """After 360 is typed in row A, the cursor at its end: the character, word, sentence and
    line at, before and after every offset, the end among them, answer."""
    typed(p, "360")
    text = p.entries()[0].queryText()
    with Answers(p) as ask:
        word = ask("the word at the end", text.getTextAtOffset, 3,
                   qd.pyatspi.TEXT_BOUNDARY_WORD_START)
        check(tuple(word) == ("360", 0, 3), f"the word at the end is {word!r}")
        for boundary in text_boundaries():
            for offset in (-2, -1, 0, 1, 3, 4, FAR):
                for method in (text.getTextBeforeOffset, text.getTextAtOffset,
                               text.getTextAfterOffset):
                    ask(f"{method.__name__}({offset}, {boundary})", method, offset, boundary)
    row_is(p, 0, "360")


def help_text_pieces(p):
    """The help text's sentence at offset 375 and every piece at its end answer; its lines are
    its lines as shown."""
    show_help(p)
    text = help_text(p).queryText()
    with Answers(p) as ask:
        end = text.characterCount
        for boundary in text_boundaries():
            for offset in (375, end - 1, end, end + 1):
                for method in (text.getTextBeforeOffset, text.getTextAtOffset,
                               text.getTextAfterOffset):
                    ask(f"{method.__name__}({offset}, {boundary})", method, offset, boundary)
        whole = text.getText(0, -1)
        at = whole.index("Dit programma")
        line = ask("the line of 'Dit programma'", text.getTextAtOffset, at + 3,
                   qd.pyatspi.TEXT_BOUNDARY_LINE_START)
        check(line[0] == "Dit programma ontbindt 4 getallen A,B,C,D\n",
              f"the line of 'Dit programma' reads {line!r}")


def help_characters_touch(p):
    """Each character box of "Dit programma ontbindt 4 getallen A,B,C,D" ends where the next
    begins, and the bus finds each character at its box's centre."""
    show_help(p)
    memo = help_text(p)
    whole = memo.queryText().getText(0, -1)
    line = "Dit programma ontbindt 4 getallen A,B,C,D"
    first = whole.index(line)
    boxes = [p.character_extents(memo, i) for i in range(first, first + len(line))]
    apart = [i for i in range(len(boxes) - 1)
             if boxes[i][0] + boxes[i][2] != boxes[i + 1][0] or boxes[i][2] <= 0]
    check(not apart, f"{len(apart)} of {len(boxes) - 1} boxes do not end where the next begins:"
          f" {[line[i] for i in apart]}")
    missed = []
    for i, box in enumerate(boxes):
        found = p.offset_at_point(memo, centre(box))
        if found != first + i:
            missed.append((line[i], found - first))
    check(not missed, f"at the centres of {len(missed)} of {len(boxes)} boxes the bus finds "
          f"another character: {missed}")


EMOJI_TEXT = "\U0001F600"


def bus_edit(before, edit, expected, caret, undone=None):
    """Row A holds `before` (set through the bus); edit(editable text) then leaves `expected`,
    with the cursor at `caret` (characters); the field's undo then brings back `undone` (by
    default `before`): a paste the character limit cut cannot be undone, as in any field."""
    undone = before if undone is None else undone
    def run(p):
        field = p.entries()[0]
        editable = field.queryEditableText()
        editable.setTextContents(before)
        row_is(p, 0, before)
        edit(editable)
        row_is(p, 0, expected)
        text = field.queryText()
        check(text.characterCount == len(expected),
              f"the field counts {text.characterCount} characters in {expected!r}")
        wait_equal("the cursor", lambda: field.queryText().caretOffset, caret)
        # Undo through the field's menu (its Ctrl+Z types a control character the window drops).
        items = p.context_menu(field)
        undo = [item for name, item in items if name.startswith("Ongedaan maken")]
        check(undo, f"no undo item in {item_names(items)}")
        undo[0].queryAction().doAction(0)
        row_is(p, 0, undone)
        keys("Escape")
    return run


BUS_EDITS = [
    ("fault 6: insertText before 16 digits is cut as a paste there is",
     bus_edit("1234567890123456", lambda e: e.insertText(0, "abcde", 5), "ab1234567890123456", 2,
              "ab1234567890123456")),
    ("fault 6: insertText after digits goes in as a paste, undone on its own",
     bus_edit("12", lambda e: e.insertText(1, "ab", 2), "1ab2", 3)),
    ("fault 6: deleteText(-2, 1) deletes the first character",
     bus_edit("123456", lambda e: e.deleteText(-2, 1), "23456", 0)),
    ("fault 6: insertText after an emoji goes after it, counted in characters",
     bus_edit(EMOJI_TEXT, lambda e: e.insertText(1, "5", 1), EMOJI_TEXT + "5", 2)),
]


def caret_heard_once(p):
    """An insert through the bus moves the cursor as a paste does, and a screen reader hears
    only that: to the place of the insert, then after what went in."""
    from gi.repository import GLib
    heard = []

    def on_caret(event):
        try:
            if event.source.getRole() == qd.pyatspi.ROLE_TEXT:
                heard.append(event.detail1)
        except Exception:
            pass

    def heard_now():
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return list(heard)

    qd.pyatspi.Registry.registerEventListener(on_caret, "object:text-caret-moved")
    try:
        field = p.entries()[0]
        field.queryEditableText().setTextContents("1234")
        row_is(p, 0, "1234")
        wait_until("the cursor heard at the end", lambda: heard_now()[-1:] == [4])
        heard.clear()
        field.queryEditableText().insertText(2, "5", 1)
        row_is(p, 0, "12534")
        wait_until("the cursor heard after the insert", lambda: heard_now()[-1:] == [3])
        check(heard == [2, 3], f"the cursor was heard moving to {heard}, expected [2, 3]")
    finally:
        qd.pyatspi.Registry.deregisterEventListener(on_caret, "object:text-caret-moved")


# Every control of both windows through every method of the Text, EditableText, Action,
# Component and Value interfaces, at the offsets a careless client might send. Actions that open
# a window or a web page are left to the tables that test them; only their names are asked, and
# presses by indexes that are none.
SAFE_ACTIONS_ON = ("wis rij ",)


def fuzz_controls(p, root, ask, clip):
    """Calls every method of every control under root; answers the calls made."""
    boundaries = text_boundaries()
    coords = qd.pyatspi.DESKTOP_COORDS
    for control in list(p._walk(root)):
        name = control.name or ""
        what = described(control)
        component = ask(f"Component of {what}", control.queryComponent)
        if not isinstance(component, Exception):
            box = ask(f"getExtents of {what}", component.getExtents, coords)
            points = [(-2, -2), (0, 0)]
            if not isinstance(box, Exception):
                points.append((box.x + box.width // 2, box.y + box.height // 2))
            for x, y in points:
                ask(f"contains of {what}", component.contains, x, y, coords)
                ask(f"getAccessibleAtPoint of {what}", component.getAccessibleAtPoint, x, y,
                    coords)
            for method in (component.getPosition,):
                ask(f"{method.__name__} of {what}", method, coords)
            for method in (component.getSize, component.getLayer, component.getMDIZOrder,
                           component.getAlpha):
                ask(f"{method.__name__} of {what}", method)
        text = interface(control, "queryText")
        if text is not None:
            n = ask(f"characterCount of {what}", lambda: text.characterCount)
            n = n if isinstance(n, int) else 0
            offsets = [-2, -1, 0, n // 2, n, n + 1, n + FAR]
            for offset in offsets:
                for boundary in boundaries:
                    for method in (text.getTextBeforeOffset, text.getTextAtOffset,
                                   text.getTextAfterOffset):
                        ask(f"{method.__name__}({offset}, {boundary}) of {what}", method, offset,
                            boundary)
                ask(f"getCharacterAtOffset({offset}) of {what}", text.getCharacterAtOffset,
                    offset)
                ask(f"getCharacterExtents({offset}) of {what}", text.getCharacterExtents,
                    offset, coords)
                ask(f"getAttributes({offset}) of {what}", text.getAttributes, offset)
                ask(f"getAttributeRun({offset}) of {what}", text.getAttributeRun, offset, True)
                for end in (-1, n // 2, n + 1, n + FAR):
                    ask(f"getText({offset}, {end}) of {what}", text.getText, offset, end)
                    ask(f"getRangeExtents({offset}, {end}) of {what}", text.getRangeExtents,
                        offset, end, coords)
                ask(f"setCaretOffset({offset}) of {what}", text.setCaretOffset, offset)
                ask(f"caretOffset of {what}", lambda: text.caretOffset)
                ask(f"setSelection(0, {offset}, {n + 1}) of {what}", text.setSelection, 0,
                    offset, n + 1)
                ask(f"getSelection(0) of {what}", text.getSelection, 0)
                ask(f"getNSelections of {what}", text.getNSelections)
                ask(f"removeSelection(0) of {what}", text.removeSelection, 0)
                ask(f"addSelection({offset}, 1) of {what}", text.addSelection, offset, 1)
                ask(f"getOffsetAtPoint of {what}", text.getOffsetAtPoint, offset, offset, coords)
            ask(f"getDefaultAttributes of {what}", text.getDefaultAttributes)
        editable = interface(control, "queryEditableText")
        if editable is not None:
            for offset in offsets:
                for insert in ("7", "ab", "1\n2", EMOJI_TEXT + "8"):
                    ask(f"insertText({offset}, {insert!r}) of {what}", editable.insertText,
                        offset, insert, len(insert))
                for end in (-2, offset + 1, n + FAR):
                    ask(f"deleteText({offset}, {end}) of {what}", editable.deleteText, offset,
                        end)
                ask(f"copyText({offset}, {n}) of {what}", editable.copyText, offset, n)
                ask(f"cutText({offset}, {offset + 2}) of {what}", editable.cutText, offset,
                    offset + 2)
                ask(f"pasteText({offset}) of {what}", editable.pasteText, offset)
                clip()
            ask(f"setTextContents of {what}", editable.setTextContents, "9" * 30)
            ask(f"setTextContents of {what}", editable.setTextContents, "12")
        action = interface(control, "queryAction")
        if action is not None:
            count = ask(f"nActions of {what}", lambda: action.nActions)
            count = count if isinstance(count, int) else 0
            for i in (-1, *range(count), count):
                ask(f"getName({i}) of {what}", action.getName, i)
                ask(f"getDescription({i}) of {what}", action.getDescription, i)
                ask(f"getKeyBinding({i}) of {what}", action.getKeyBinding, i)
            for i in (-1, count):
                ask(f"doAction({i}) of {what}", action.doAction, i)
            if name.startswith(SAFE_ACTIONS_ON):
                for i in range(count):
                    ask(f"doAction({i}) of {what}", action.doAction, i)
        value = interface(control, "queryValue")
        if value is not None:
            low = ask(f"minimumValue of {what}", lambda: value.minimumValue)
            high = ask(f"maximumValue of {what}", lambda: value.maximumValue)
            ask(f"minimumIncrement of {what}", lambda: value.minimumIncrement)
            ask(f"currentValue of {what}", lambda: value.currentValue)
            if isinstance(low, float) and isinstance(high, float):
                for v in (low - 1, (low + high) / 2, high + 1):
                    ask(f"currentValue = {v} of {what}", setattr, value, "currentValue", v)


# What the fuzzer puts in a field: its inserts, set texts and the clipboard it pastes, a line
# break as a space.
FUZZ_CHARACTERS = set("0123456789ab " + EMOJI_TEXT)


def rows_keep_the_rules(p):
    """Each row holds one line of at most 18 characters, each one the fuzzer put in."""
    for row, text in enumerate(p.entry_texts()):
        check(len(text) <= 18, f"row {'ABCD'[row]} holds {len(text)} characters: {text!r}")
        check(set(text) <= FUZZ_CHARACTERS,
              f"row {'ABCD'[row]} holds characters never put in: {text!r}")


def bus_fuzz(p):
    """Every method of every control of the main window and of the help window, at offsets -2,
    -1, 0, the middle, the end, one and far past it, with every boundary: each call is answered
    within the hang bound, the rows keep the paste rules after, and the program still takes keys
    and runs the worked example."""
    def clip():
        pass

    p.desktop.set_clipboard(b"12ab")
    started = time.monotonic()
    with Answers(p) as ask:
        fuzz_controls(p, p.window_accessible(), ask, clip)
        rows_keep_the_rules(p)
        show_help(p)
        fuzz_controls(p, p.window_accessible(qd.HELP_TITLE), ask, clip)
        calls = ask.calls
    print(f"      {calls} calls in {time.monotonic() - started:.1f} s", flush=True)
    check(calls > 2000, f"only {calls} calls were made")
    keys("Escape")
    wait_until("the main window back", p.main_back)
    rows_keep_the_rules(p)
    # The program goes on as before: the worked example through the keyboard.
    p.click(p.entries()[0])
    for row in range(4):
        p.entries()[row].queryEditableText().setTextContents("")
    rows_are(p, ["", "", "", ""])
    p.click(p.entries()[0])
    focus_is(p, "Edit1")
    type_text("360")
    keys("Return")
    type_text("84")
    keys("Return", "Return")
    type_text("1260")
    rows_are(p, ["360", "84", "", "1260"])
    keys("alt+f")
    wait_equal("the result", p.result, "12")


BUS = [
    ("fault 1: every piece of a field's text at, before and after its end answers",
     pieces_at_the_end),
    ("fault 1: every piece of the help text at its end answers; its lines are as shown",
     help_text_pieces),
    ("fault 5: the help text's character boxes touch, and each is found at its centre",
     help_characters_touch),
    *BUS_EDITS,
    ("fault 6: an insert through the bus is heard as one move of the cursor, to after it",
     caret_heard_once),
    ("the bus fuzzer: every method of every control answers, and the rows keep the rules",
     bus_fuzz),
]

# ---- what the bus may not do while a window takes no input --------------------------------------

def opened_addresses_env(desktop):
    """The environment for a program whose web addresses go to a stand-in for the desktop's
    browser: an xdg-open first on the path that notes each address it is asked to open in
    opened-addresses in the desktop's folder, and opens nothing."""
    folder = os.path.join(desktop.tmp, "browser")
    os.makedirs(folder, exist_ok=True)
    opener = os.path.join(folder, "xdg-open")
    with open(opener, "w") as f:
        f.write(f"#!/bin/sh\necho \"$1\" >> {os.path.join(desktop.tmp, 'opened-addresses')}\n")
    os.chmod(opener, 0o755)
    return {"PATH": folder + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")}


def opened_addresses(p):
    """The addresses the program asked the desktop to open so far, once no stand-in browser is
    still running: one that was started before this call has noted its address."""
    opener = os.path.join(p.desktop.tmp, "browser", "xdg-open")

    def none_running():
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if opener.encode() in f.read():
                        return False
            except OSError:
                continue
        return True
    wait_until("the stand-in browser to be done", none_running)
    try:
        with open(os.path.join(p.desktop.tmp, "opened-addresses")) as f:
            return f.read().split()
    except FileNotFoundError:
        return []


def press_through_bus(accessible):
    """Presses a control through its first action, as a screen reader does."""
    accessible.queryAction().doAction(0)


def set_through_bus(p, row, text):
    p.entries()[row].queryEditableText().setTextContents(text)


def bus_refused_under_error_box(p):
    """With the error box up, the bus presses no button and changes no field under it: fact/ggd
    would stack a second box, stop clear the rows, help open over the box. A press through the
    bus holds the button down at once (it lets go a moment later), so a refused press shows in
    the button's state as soon as the call returns."""
    typed(p, "360")
    p.click_entry(1)
    p.desktop.set_clipboard(b"12a")
    keys("shift+Insert")
    row_is(p, 1, "12a")
    p.click(p.button("fact/ggd"))
    p.error_box_ready()
    for name in ("fact/ggd", "stop", "help"):
        button = p.button(name)
        press_through_bus(button)
        check(not button.getState().contains(qd.pyatspi.STATE_PRESSED),
              f"{name} was pressed under the error box")
    set_through_bus(p, 0, "777")
    check(p.entry_texts() == ["360", "12a", "", ""], f"the rows became {p.entry_texts()}")
    check(not p.help_shown(), "help came up over the error box")
    # The box itself takes the bus's press.
    box = p.error_box()
    ok = [a for a in p._walk(box) if a.getRole() == qd.pyatspi.ROLE_PUSH_BUTTON and a.name == "OK"]
    check(len(ok) == 1, "no OK button in the error box")
    press_through_bus(ok[0])
    wait_until("the error box closed", lambda: p.error_box() is None)
    rows_are(p, ["360", "12a", "", ""])
    check(not p.help_shown(), "help came up")


def bus_refused_while_help_is_up(p):
    """With the help window up, the main window is disabled: the bus neither opens the logo's
    web address nor changes a row. Once help is away, the same press opens the address."""
    typed(p, "12")
    show_help(p)
    press_through_bus(p.find_named("Quendril website", qd.pyatspi.ROLE_LINK))
    set_through_bus(p, 0, "777")
    check(p.entry_text(0) == "12", f"row A became {p.entry_text(0)!r}")
    check(opened_addresses(p) == [], f"the logo opened {opened_addresses(p)}")
    keys("Escape")
    wait_until("the main window back", p.main_back)
    press_through_bus(p.find_named("Quendril website", qd.pyatspi.ROLE_LINK))
    wait_until("the logo's address opened", lambda: opened_addresses(p))
    check(len(opened_addresses(p)) == 1, f"the logo opened {opened_addresses(p)}")
    row_is(p, 0, "12")


BLOCKED = [
    ("fault 3: with the error box up, the bus presses nothing and sets no field under it",
     bus_refused_under_error_box),
    ("fault 3: with help up, the bus opens no web address and sets no field in the main window",
     bus_refused_while_help_is_up),
]
TABLE_ENV["blocked"] = opened_addresses_env


# ---- where controls are, with the display scaled ------------------------------------------------

# With the display scaled (QT_SCALE_FACTOR), what the program lays out in its own pixels covers
# more of the screen's. A magnifier, a mouse review or a click made for a user goes where the
# accessibility bus says a control is, so the bus speaks in the screen's pixels: the rectangles
# below are compared with what the X server shows (xwininfo) and checked by real clicks. Qt holds
# a window's place in its own pixels as whole numbers, so a window whose X client area starts at a
# pixel the scale does not divide is reported up to a pixel off, and every control in it with it;
# at a fractional scale a control's edges and sizes round to whole pixels as well. Hence the slack:
# on places, and at a fractional scale on sizes.

def inside(inner, outer, slack=0):
    """inner lies within outer, give or take slack pixels at each edge, and is not empty."""
    x, y, w, h = inner
    left, top, width, height = outer
    return (w > 0 and h > 0 and x >= left - slack and y >= top - slack
            and x + w <= left + width + slack and y + h <= top + height + slack)


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def described(accessible):
    """A control as a failure message names it."""
    return " ".join(filter(None, [accessible.getRoleName(), repr(accessible.name),
                                  accessible.description and f"({accessible.description})"]))


def windows_report_client_areas(slack, size_slack):
    def run(p):
        # A Wayland compositor sizes a window as it lays out its screen, to a size the scale need
        # not divide: the program then takes the nearest size in its own pixels.
        size_slack_here = max(size_slack, 1) if p.desktop.wayland else size_slack
        show_help(p)
        for title, wid in [(qd.MAIN_TITLE, p.main), (qd.HELP_TITLE, p.help_window())]:
            reported = p.extents(p.window_accessible(title))
            area = p.client_area(wid)
            check(all(abs(a - b) <= allowed for a, b, allowed
                      in zip(reported, area, (slack, slack, size_slack_here, size_slack_here))),
                  f"the window {title!r} reports {reported}; on the screen it covers {area}")
    return run


# What the main window holds: the frames, in the rows the letters, entry fields, reset buttons and
# strips, the result, the three buttons, the status line and the link.
MAIN_CONTROLS = 25


def deepest_at(p, root, point):
    """The innermost control under point (screen pixels) that the bus finds from root."""
    dx, dy = p._believed_offset(root)
    found = root
    while True:
        child = found.queryComponent().getAccessibleAtPoint(point[0] - dx, point[1] - dy,
                                                            qd.pyatspi.DESKTOP_COORDS)
        if child is None or child == found:
            return found
        found = child


def within(accessible, ancestor):
    while accessible is not None:
        if accessible == ancestor:
            return True
        accessible = accessible.parent
    return False


def controls_found_where_reported(slack):
    """Every control lies in the main window's client area, and the bus finds it at the centre
    of its rectangle (a frame: it or what it holds)."""
    def run(p):
        window = p.window_accessible()
        area = p.client_area(p.main)
        controls = list(p._walk(window))[1:]
        check(len(controls) == MAIN_CONTROLS,
              f"expected {MAIN_CONTROLS} controls, found {[described(c) for c in controls]}")
        for control in controls:
            rect = p.extents(control)
            check(inside(rect, area, slack), f"the {described(control)} reports {rect}, not "
                  f"inside the main window's client area {area}")
            found = deepest_at(p, window, centre(rect))
            check(within(found, control), f"at the centre of the {described(control)} {rect} "
                  f"the bus finds the {described(found)}")
    return run


def click_on_row_c(p):
    p.click(p.entries()[2])
    focus_is(p, "Edit3")


def click_on_help(p):
    p.click(p.button("help"))
    wait_until("the help window in front", p.help_shown)


def right_click_on_row_a(p):
    p.context_menu(p.entries()[0])
    keys("Escape")


def characters_where_reported(slack):
    """The characters typed in row A lie in its rectangle, left to right; the bus finds the
    middle one anywhere in it (a quarter, half and three quarters across); and a click a quarter
    into it puts the cursor before it."""
    def run(p):
        typed(p, "123")
        field = p.entries()[0]
        box = p.extents(field)
        chars = [p.character_extents(field, i) for i in range(3)]
        for i, rect in enumerate(chars):
            check(inside(rect, box, slack),
                  f"character {i} reports {rect}, not inside row A's {box}")
        check(chars[0][0] < chars[1][0] < chars[2][0], f"the characters report {chars}")
        x, y, w, h = chars[1]
        for quarters in (1, 2, 3):
            point = (x + w * quarters // 4, y + h // 2)
            offset = p.offset_at_point(field, point)
            check(offset == 1, f"at {point}, {quarters}/4 across character 1 {chars[1]}, the "
                  f"bus finds offset {offset}")
        qd.click_at(x + w // 4, y + h // 2)
        keys("5")
        row_is(p, 0, "1523")
    return run


def help_text_in_help_window(slack):
    """The help text lies in the help window's client area, and every part of it that reports
    itself on screen lies in it: its page, and a scroll bar only while one is shown (the text
    fits here, and the hidden scroll bars report neither a place nor the showing state)."""
    def run(p):
        show_help(p)
        memo = help_text(p)
        box = p.extents(memo)
        area = p.client_area(p.help_window())
        check(inside(box, area, slack),
              f"the help text reports {box}, not inside the help window's client area {area}")
        showing = [a for a in list(p._walk(memo))[1:]
                   if a.getState().contains(qd.pyatspi.STATE_SHOWING)]
        check(showing, "no part of the help text reports itself on screen")
        for part in showing:
            rect = p.extents(part)
            check(inside(rect, box, slack),
                  f"the help text's {described(part)} reports {rect}, not inside its {box}")
    return run


def menu_items_where_reported(slack):
    """The field's menu, opened from the keyboard: each item lies in the popup's X window, and a
    click at the centre of "Alles selecteren" (the pointer moved there first, lighting it up)
    selects row A's text (a digit then replaces it)."""
    def run(p):
        typed(p, "123")
        items = p.context_menu(p.entries()[0], open_keys="shift+F10")
        popups = wait_until("the menu's X window", p.popup_windows)
        check(len(popups) == 1, f"expected one popup window, found {popups}")
        area = p.client_area(popups[0])
        for name, item in items:
            rect = p.extents(item)
            check(inside(rect, area, slack), f"menu item {name!r} reports {rect}, not inside "
                  f"the popup's X window {area}")
        select_all = [item for name, item in items if name.startswith("Alles selecteren")]
        check(select_all, f"no Select All item in {item_names(items)}")
        # As a hand moves a mouse: onto the item, which lights up under the pointer, then a click.
        # (A menu opened from the keyboard in Qt 6.8 takes no click that comes with the pointer's
        # first move into it; the pointer moves on by a pixel until the item has lit up.)
        x, y = centre(p.extents(select_all[0]))
        nudge = [0]

        def lit():
            nudge[0] = 1 - nudge[0]
            qd._run(["xdotool", "mousemove", str(x + nudge[0]), str(y)])
            return select_all[0].getState().contains(qd.pyatspi.STATE_FOCUSED)

        wait_until("Select All lit under the pointer", lit)
        qd.click_at(x, y)
        wait_until("the menu gone", lambda: not p.popup_windows())
        keys("5")
        row_is(p, 0, "5")
    return run


def error_box_ok_clicked(p):
    paste(p, b"1a")
    row_is(p, 0, "1a")
    keys("alt+f")
    box = p.error_box_ready()
    ok = [a for a in p._walk(box) if a.getRole() == qd.pyatspi.ROLE_PUSH_BUTTON and a.name == "OK"]
    check(ok, "the error box has no OK button")
    p.click(ok[0])
    wait_until("the error box gone after a click on OK", lambda: p.error_box() is None)


def scaled_rows(slack, size_slack):
    """The rows at a scale, allowing slack pixels on places and size_slack on sizes."""
    return [
        ("fault 6: the windows report their client areas",
         windows_report_client_areas(slack, size_slack)),
        ("fault 6: every control lies in the main window and is found at its centre",
         controls_found_where_reported(slack)),
        ("fault 6: a click at row C's reported centre focuses row C", click_on_row_c),
        ("fault 6: a click at the help button's reported centre shows help", click_on_help),
        ("fault 6: a right click at row A's reported centre opens its menu",
         right_click_on_row_a),
        ("fault 6: row A's characters lie where reported, and a click there places the cursor",
         characters_where_reported(slack)),
        ("fault 6: the help text lies in the help window", help_text_in_help_window(slack)),
        ("fault 6: the menu's items lie in the popup, and a click on one performs it",
         menu_items_where_reported(slack)),
        ("fault 6: a click at the error box's OK button closes it", error_box_ok_clicked),
        ("fault 5: the help text's character boxes touch, and each is found at its centre",
         help_characters_touch),
    ]


SCALED = scaled_rows(1, 0)
SCALED_1_5 = scaled_rows(2, 2)


# ---- with a screen reader running --------------------------------------------------------------

# The work a blind user does, with Orca running beside the program (quendril_display.ScreenReader):
# each row gets a fresh Orca and a fresh program. After each step the program must still answer on
# the accessibility bus (a program that hangs on a screen reader's question fails the row there),
# the rows, the result and the focus must be what they are without Orca, and Orca must have said
# something naming the control the focus reached: its accessible name, or for the help text its
# role, not Orca's exact words, which differ between its versions.

def answers(p):
    """The program answers on the accessibility bus: it is not hanging on a question."""
    wait_until("the program to answer on the accessibility bus (is it hanging?)",
               lambda: p.window_accessible() is not None and p.window_accessible().childCount > 0)


def said(p, what, words=None):
    """Waits until Orca, since its last mark, has said something holding one of words (any case),
    or anything at all without words. Orca waits for the program's answers before it speaks: when
    it stays silent, a program that no longer answers is named as the cause."""
    reader = p.reader
    wanted = [w.lower() for w in words or [""]]

    def heard():
        check(reader.running(), "the screen reader ended:\n" + reader.errors())
        return any(w in line.lower() for line in reader.since_mark() for w in wanted)

    try:
        wait_until(f"the screen reader to say {what}", heard)
    except qd.CaseFailure as error:
        answers(p)
        raise qd.CaseFailure(f"the screen reader did not say {what}"
                             + (f" ({words})" if words else "")
                             + f"; it said {reader.since_mark()}") from error


def field_name(p, row):
    return p.entries()[row].name


def step(p, key_names, focus, typing=""):
    """Presses key_names and, as a user who listens before the next key, waits until the focus is
    on `focus` ("Edit1" to "Edit4" or a button's name) and Orca has named that control; then types
    `typing` there."""
    p.reader.mark()
    keys(*key_names)
    answers(p)
    focus_is(p, focus)
    name = field_name(p, int(focus[4:]) - 1) if focus.startswith("Edit") else focus
    said(p, f"the control the focus reached, {focus}", [name])
    if typing:
        type_text(typing)


def caret(p, row=0):
    return p.entries()[row].queryText().caretOffset


def worked_example_listening(p):
    """360, Enter, 84, Enter, Enter, 1260, Alt+F, each control heard before typing on."""
    said(p, "the window", [qd.MAIN_TITLE])
    type_text("360")
    step(p, ["Return"], "Edit2", "84")
    step(p, ["Return"], "Edit3")
    step(p, ["Return"], "Edit4", "1260")
    keys("alt+f")
    answers(p)
    wait_equal("the result", p.result, "12")
    rows_are(p, ["360", "84", "", "1260"])
    wait_equal("the status line", p.status, "OK")
    focus_is(p, "Edit4")


def worked_example_in_one_go(p):
    """The same keys as a fluent typist sends them, without waiting for anything."""
    keys("3", "6", "0", "Return", "8", "4", "Return", "Return", "1", "2", "6", "0", "alt+f",
         delay=12)
    answers(p)
    wait_equal("the result", p.result, "12")
    rows_are(p, ["360", "84", "", "1260"])
    focus_is(p, "Edit4")
    # Orca keeps up with keys this fast as it likes: it may speak the keys and skip the rows the
    # focus passed. The row ends as the others do, at a field it must name.
    step(p, ["shift+Tab"], "Edit3")


# Which cursor moves Orca speaks is Orca's choice, and its versions differ. Orca speaks a
# character it steps over on X and on Wayland; for a word move it must hear the Control key,
# which on Wayland Qt does not pass on, and it is silent at the end of the help text on Wayland.
# So each move is checked where the cursor stands, which needs the program to answer, and
# speech only where a row asks for it; a row ends with Tab or Escape to a field Orca must name,
# which it cannot while the program hangs on one of its questions.

def cursor_moves(key_names, offsets, heard):
    """Row A holds 360 with the cursor at its end; each key of key_names moves the cursor to the
    offset of offsets (Orca says something after each, if heard); Tab then goes to row B, heard."""
    def run(p):
        typed(p, "360")
        for key, offset in zip(key_names, offsets):
            p.reader.mark()
            keys(key)
            answers(p)
            wait_equal(f"the cursor after {key}", lambda: caret(p), offset)
            if heard:
                said(p, f"something after {key}")
        step(p, ["Tab"], "Edit2")
        rows_are(p, ["360", "", "", ""])
    return run


def help_text_moves(p):
    """Alt+H from row B; the help text is heard; Down, Down, Up go by line, Right by character,
    Ctrl+Right by word, Ctrl+End to the end, Ctrl+Left back a word and Ctrl+Right to the end
    again; Escape brings back row B, heard again."""
    step(p, ["Tab"], "Edit2")
    p.reader.mark()
    keys("alt+h")
    wait_until("the help window in front", p.help_shown)
    said(p, "the help window or its text", [qd.HELP_TITLE, "Help / Info"])
    text = help_text(p).queryText()
    whole = text.getText(0, -1)
    for key in ["Down", "Down", "Up", "Right", "ctrl+Right", "ctrl+End", "ctrl+Left",
                "ctrl+Right"]:
        before = text.caretOffset
        p.reader.mark()
        keys(key)
        answers(p)
        wait_until(f"the help text's cursor to move at {key}",
                   lambda: text.caretOffset != before)
        if key in ("Down", "Up"):
            said(p, f"the line after {key}")
    check(help_text(p).queryText().getText(0, -1) == whole, "the help text changed")
    step(p, ["Escape"], "Edit2")
    wait_until("the main window back", p.main_back)
    keys("5")
    rows_are(p, ["", "5", "", ""])


def open_field_menu(p):
    """Shift+F10 opens the focused field's menu and Down goes to its first item, which Orca
    names."""
    p.reader.mark()
    keys("shift+F10")
    answers(p)
    keys("Down")
    said(p, "the field menu's first item", ["Ongedaan maken"])


def error_box_heard(p):
    """A letter pasted from the field's menu (Shift+F10, P: Shift+Insert is Orca's, whose
    desktop keys take Insert) and Alt+F bring the error box, heard; Return closes it, and row A,
    where the focus is back, is heard again."""
    said(p, "the window", [qd.MAIN_TITLE])
    p.desktop.set_clipboard(b"12a")
    open_field_menu(p)
    keys("p")
    row_is(p, 0, "12a")
    p.reader.mark()
    keys("alt+f")
    answers(p)
    p.error_box_ready()
    said(p, "the error box", ["not a valid integer value", "OK"])
    step(p, ["Return"], "Edit1")
    wait_until("the error box gone", lambda: p.error_box() is None)
    keys("BackSpace")
    rows_are(p, ["12", "", "", ""])


def result_copied_by_keyboard(p):
    """The worked example, Alt+F, then from row D Shift+F10 and the item's letter g copy the
    result; Orca names the menu's items as it opens."""
    worked_example_listening(p)
    p.desktop.set_clipboard(b"-")
    open_field_menu(p)
    keys("g")
    answers(p)
    clipboard_is(p, b"gcd(A,B,D) = 12")
    focus_is(p, "Edit4")


SCREEN_READER = [
    ("the worked example, each row heard before the next is typed", worked_example_listening),
    ("fault 2: the worked example typed in one go", worked_example_in_one_go),
    ("the cursor through a field by character",
     cursor_moves(["Left", "Left", "Home", "Right"], [2, 1, 0, 1], heard=True)),
    # Orca asks for the word at the end after Ctrl+Right only when it has heard the key before
    # the cursor moved, about every other time: the pair is pressed four times.
    ("fault 1: the cursor through a field by word and to its end",
     cursor_moves(["ctrl+Left", "ctrl+Right"] * 4 + ["Home", "End"], [0, 3] * 4 + [0, 3],
                  heard=False)),
    ("the help text by line, character and word to its end, and Escape", help_text_moves),
    ("the error box opens, is heard and closes", error_box_heard),
    ("the result copied from the keyboard", result_copied_by_keyboard),
]


def with_screen_reader(desktop, program, env):
    """Starts, for each row, a fresh Orca and then the program, whose `reader` it is; the Orca of
    the row before is stopped first, and the last when the table is done (the desktop ends it)."""
    current = []

    def start():
        while current:
            current.pop().__exit__(None, None, None)
        reader = qd.ScreenReader(desktop).__enter__()
        current.append(reader)
        p = desktop.start(program, env=env)
        p.reader = reader
        return p
    return start


TABLES = {
    "keys": ENTRY_KEYS,
    "enter": ENTER_AND_ZERO,
    "accelerators": ACCELERATORS,
    "focus": FOCUS,
    "help": HELP,
    "errorbox": ERROR_BOX,
    "menu": MENU,
    "closing": CLOSING,
    "smallscreen": ON_SMALL_SCREEN,
    "darkdesktop": DARK_DESKTOP,

    "inputmethods": INPUT_METHODS,
    "fieldtext": FIELD_TEXT,
    "helptext": HELP_AND_ROLES,
    "keyorder": ORDER,
    "blocked": BLOCKED,
    "scaled": SCALED,
    "scaled_1_5": SCALED_1_5,
    "bus": BUS,
    "screenreader": SCREEN_READER,
}
# Tables run on a screen of their own size (the others on the desktop's usual 1280 x 1024).
SCREEN_SIZES = {"smallscreen": SMALL_SCREEN}
# The tables run again on Wayland (see NOT_ON_WAYLAND below for the rows left out there).
WAYLAND_TABLES = ["keys", "enter", "accelerators", "focus", "help", "errorbox", "menu", "closing",
                  "fieldtext", "scaled", "scaled_1_5", "bus", "keyorder", "blocked",
                  "screenreader"]
# Tables run with a screen reader beside the program.
WITH_SCREEN_READER = {"screenreader"}


# ---- on Wayland ---------------------------------------------------------------------------------

# The rows that cannot be asked of a Wayland desktop, and why; every other row runs there as on X.
LAYOUT = ("wtype's virtual keyboard brings a key map of its own, holding only the symbols it "
          "types: there is no layout behind a Cyrillic or Hebrew letter to switch from")
ACTIVATION = ("a Wayland client cannot take the keyboard for one of its windows: it may only ask "
              "(xdg-activation), and sway (1.7 and 1.10) grants no such request from this "
              "program; the row's Wayland form checks what holds instead")
NOT_ON_WAYLAND = {
    "fault 6: the menu's items lie in the popup, and a click on one performs it":
        "a Wayland popup menu is no window of the compositor's: where it lies on the screen "
        "cannot be read, only what the program believes",
    "zeros from a held, auto-repeating key stay":
        "a Wayland client repeats a held key itself, and wtype holds no key between calls",
    "the main window takes no input while the help window is up": ACTIVATION,
    "fault 3: a minimised help window comes back at a click on the main window":
        "sway has no minimised windows (it ignores xdg-toplevel's set_minimized)",
    "fault 6: Alt+H on a Russian layout shows the help window": LAYOUT,
    "fault 6: Alt+S on a Russian layout clears every row": LAYOUT,
    "fault 6: Alt+F on a Russian layout runs the factor command": LAYOUT,
    "fault 6: Alt+S on a Russian layout during a run stops the row": LAYOUT,
    "fault 6: Alt+H on a Hebrew layout shows the help window": LAYOUT,
    "a Cyrillic letter is discarded in a field": LAYOUT,
}


def main_locked_while_help_wayland(p):
    """The main window takes no input while the help window is up. A click on the locked main
    window gives it the keyboard (the compositor's choice; the program can only ask for the help
    window), and keys typed there go nowhere; a click on the help window brings the keyboard
    back to it."""
    typed(p, "1")
    show_help(p)
    keys("2", "3")
    p.click(p.entries()[1])
    # sway gives the clicked window the keyboard; where it grants the program's request for the
    # help window (an activation), the help window has it back.
    wait_until("the keyboard with one of the windows",
               lambda: p.is_active(p.main) or p.help_shown())
    keys("5", "6")
    check(p.is_viewable(p.help_window()), "the help window left the screen")
    p.click(p.find_named("Help / Info", title=qd.HELP_TITLE))
    wait_until("the help window in front", p.help_shown)
    keys("Escape")
    wait_until("the main window back", p.main_back)
    keys("4")
    rows_are(p, ["14", "", "", ""])


def keys_after_keymap_changes(p):
    """Every call of wtype brings a keyboard with a key map of its own, holding only the keys it
    types in the order it types them: calls that alternate between "End, digit" and "digit" give
    the digit another key code each time. The program takes each new key map and keeps the key
    that comes with it."""
    expected = ""
    for i, digit in enumerate("123456"):
        keys(*(["End", digit] if i % 2 else [digit]))
        expected += digit
        row_is(p, 0, expected)


WAYLAND_ROWS = {
    "help": [
        ("the main window takes no input while the help window is up (Wayland)",
         main_locked_while_help_wayland),
    ],
    "keys": [
        ("the first key after a key map change arrives (Wayland)", keys_after_keymap_changes),
    ],
}


def on_wayland(title, table):
    """The table's rows for Wayland: those in NOT_ON_WAYLAND are named with their reason, and the
    table's Wayland rows are added."""
    kept = []
    for name, case in table:
        if name in NOT_ON_WAYLAND:
            print(f"NOTE  {title}: {name}: not on Wayland: {NOT_ON_WAYLAND[name]}", flush=True)
        else:
            kept.append((name, case))
    return kept + WAYLAND_ROWS.get(title, [])


def ctest_tables(wayland):
    """The tables CTest registers as tests of their own (tests/display/CMakeLists.txt)."""
    return WAYLAND_TABLES if wayland else list(TABLES)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?")
    parser.add_argument("tables", nargs="*", help=f"of {', '.join(TABLES)}")
    parser.add_argument("--only", help="run only the cases whose name matches")
    parser.add_argument("--wayland", action="store_true",
                        help="on a Wayland compositor (sway, headless) instead of X")
    parser.add_argument("--list", action="store_true",
                        help="print the tables CTest runs as tests, one a line, and end")
    args = parser.parse_args()
    if args.list:
        print("\n".join(ctest_tables(args.wayland)))
        return 0
    if not args.program:
        parser.error("the program to test is needed")
    program = os.path.abspath(args.program)
    names = args.tables or list(TABLES)
    failed = 0
    desktop_type = qd.WaylandDesktop if args.wayland else qd.Desktop
    for size in dict.fromkeys(SCREEN_SIZES.get(n, (1280, 1024)) for n in names):
        with desktop_type(*size) as desktop:
            for name in names:
                if SCREEN_SIZES.get(name, (1280, 1024)) != size:
                    continue
                table = TABLES[name]
                if args.wayland:
                    table = on_wayland(name, table)
                env = TABLE_ENV[name](desktop) if name in TABLE_ENV else {}
                start = (with_screen_reader(desktop, program, env) if name in WITH_SCREEN_READER
                         else lambda env=env: desktop.start(program, env=env))
                failed += qd.run_table(name, table, start, args.only)
    print(f"{failed} failed", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
