"""Display rows: accelerators."""
# SPDX-License-Identifier: GPL-3.0-or-later

from runner import Table
from tables.common import focus_is, LONG_PRIME_HEX, row_is, rows_are, typed
from waits import wait_equal, wait_until

def help_from_field(key):
    def run(p):
        p.keys(key)
        wait_until("the help window in front", p.help_shown)
    return run


def clear_from_field(key):
    def run(p):
        typed(p, "12")
        p.keys("Return")
        typed(p, "34", 1)
        p.keys(key)
        rows_are(p, ["", "", "", ""])
        wait_equal("the status line", p.status, "supply numbers")
        focus_is(p, "Edit1")
    return run


def two_rows(p):
    typed(p, "360")
    p.keys("Return")
    typed(p, "84", 1)


def factor_from_field(key):
    def run(p):
        two_rows(p)
        p.keys(key)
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
        p.keys("Tab")
        wait_until("the focus to move", lambda: p.focused() is not None)
    focus_is(p, "stop")


def plain_letter_on_button(letter, expect):
    def run(p):
        two_rows(p)
        focus_stop_button(p)
        p.keys(letter)
        expect(p)
    return run


def enter_long_prime(p, rows=1):
    p.desktop.set_clipboard(LONG_PRIME_HEX)
    for row in range(rows):
        p.keys("shift+Insert")
        row_is(p, row, LONG_PRIME_HEX)
        if row + 1 < rows:
            p.keys("Return")


def stops_run(stop_keys, start_keys=("alt+f",)):
    """Row A holds the long prime; the stop keys go with the start keys. Stopped, the row reports
    "process interrupted" and the empty rows after it leave that; had the stop come after the
    run, it would have cleared everything instead."""
    def run(p):
        enter_long_prime(p)
        p.keys(*start_keys, *stop_keys, delay=0)
        wait_equal("the status line", p.status, "process interrupted")
        row_is(p, 0, LONG_PRIME_HEX)
    return run


def letter_typed_nowhere(p):
    p.keys("1", "alt+x", "alt+1", "2")
    row_is(p, 0, "12")


def cyrillic_letter_discarded(p):
    p.keys("1", "Cyrillic_a", "2")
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
     on_layout("ru", help_from_field("alt+Cyrillic_er")), ["keyboard layouts"]),
    ("fault 6: Alt+S on a Russian layout clears every row",
     on_layout("ru", clear_from_field("alt+Cyrillic_yeru")), ["keyboard layouts"]),
    ("fault 6: Alt+F on a Russian layout runs the factor command",
     on_layout("ru", factor_from_field("alt+Cyrillic_a")), ["keyboard layouts"]),
    ("fault 6: Alt+S on a Russian layout during a run stops the row",
     on_layout("ru", stops_run(["alt+Cyrillic_yeru"], start_keys=("alt+Cyrillic_a",))),
     ["keyboard layouts"]),
    ("fault 6: Alt+H on a Hebrew layout shows the help window",
     on_layout("il", help_from_field("alt+hebrew_yod")), ["keyboard layouts"]),
    ("a Cyrillic letter is discarded in a field", on_layout("ru", cyrillic_letter_discarded),
     ["keyboard layouts"]),
]


TABLES = [Table("accelerators", ACCELERATORS)]
