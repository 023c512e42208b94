"""Display rows: the error box and pastes."""
# SPDX-License-Identifier: GPL-3.0-or-later

from runner import Table
from tables.common import paste, row_is, typed
from waits import check, wait_equal, wait_until

def field_bytes(p):
    """Row A's text exactly, copied out through the field's own copy key."""
    p.desktop.set_clipboard(b"-")
    p.keys("End", "shift+Home", "ctrl+Insert", "End")
    return wait_until("the field's copy", lambda: (
        lambda c: c if c != b"-" else None)(p.desktop.clipboard()))


def error_box_case(pasted, held=None):
    held = pasted if held is None else held

    def run(p):
        paste(p, pasted)
        wait_until("the paste", lambda: p.entry_text(0) != "")
        check(field_bytes(p) == held, f"the field holds {field_bytes(p)!r}, expected {held!r}")
        p.keys("alt+f")
        p.error_box_ready()
        expected = b"'" + held + b"' is not a valid integer value."
        text = p.error_box_text()
        check(text == expected, f"the error box says {text!r}, expected {expected!r}")
    return run


def error_box_ok_and_again(p):
    paste(p, b"12a")
    row_is(p, 0, "12a")
    p.keys("alt+f")
    p.error_box_ready()
    p.keys("Return")
    wait_until("the error box gone", lambda: p.error_box() is None)
    wait_until("the main window active", lambda: p.is_active(p.main))
    p.keys("alt+f")
    p.error_box_ready()
    p.keys("Return")
    wait_until("the error box gone", lambda: p.error_box() is None)
    p.keys("BackSpace", "Return")
    row_is(p, 0, "12")
    typed(p, "18", 1)
    p.keys("alt+f")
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


TABLES = [Table("errorbox", ERROR_BOX)]
