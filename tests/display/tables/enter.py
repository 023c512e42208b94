"""Display rows: Enter and the lone zero."""
# SPDX-License-Identifier: GPL-3.0-or-later

from runner import Table
from tables.common import focus_is, row_is, rows_are, typed
from waits import wait_equal, wait_until

def enter_along_rows(p):
    for row, digit in enumerate("1234"):
        typed(p, digit, row)
        p.keys("Return")
        focus_is(p, ["Edit2", "Edit3", "Edit4", "fact/ggd"][row])
    rows_are(p, ["1", "2", "3", "4"])


def enter_on_fact_runs_command(p):
    for row, number in enumerate(["12", "18", "30", "42"]):
        typed(p, number, row)
        p.keys("Return")
    focus_is(p, "fact/ggd")
    p.keys("Return")
    wait_equal("the result", p.result, "6")


def lone_zero_goes(p):
    p.keys("0", "5")
    row_is(p, 0, "5")


def zero_after_digits_stays(p):
    p.keys("1", "0")
    row_is(p, 0, "10")


def zero_typed_in_front_stays(p):
    typed(p, "5")
    p.keys("Home", "0", "End", "6")
    row_is(p, 0, "056")


def repeated_zeros_stay(p):
    p.desktop.set_key_repeat(250, 25)
    p.desktop.key_down("0")
    try:
        wait_until("auto-repeated zeros", lambda: p.entry_text(0).startswith("000"))
    finally:
        p.desktop.key_up("0")
    p.keys("5")
    wait_until("the zeros and a 5", lambda: (lambda t: t.endswith("5") and t.startswith("000")
                                             and set(t[:-1]) == {"0"})(p.entry_text(0)))


def zero_moved_by_enter_release(p):
    # Enter's release goes to the next field, which a lone 0 in the first does not follow.
    p.keys("1", "Return")
    focus_is(p, "Edit2")
    p.keys("0", "Return")
    focus_is(p, "Edit3")
    rows_are(p, ["1", "", "", ""])


ENTER_AND_ZERO = [
    ("Enter moves down the rows and from D to fact/ggd", enter_along_rows),
    ("Enter on fact/ggd runs the command", enter_on_fact_runs_command),
    ("a lone 0 goes at its release", lone_zero_goes),
    ("a 0 after digits stays", zero_after_digits_stays),
    ("a 0 typed in front of digits stays", zero_typed_in_front_stays),
    ("zeros from a held, auto-repeating key stay", repeated_zeros_stay, ["key repeat"]),
    ("a lone 0 left by Enter is gone at Enter's release", zero_moved_by_enter_release),
]


TABLES = [Table("enter", ENTER_AND_ZERO)]
