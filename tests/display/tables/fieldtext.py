"""Display rows: what a field holds: line breaks, bidirectional and invisible characters."""
# SPDX-License-Identifier: GPL-3.0-or-later

import atspi
import quendril as qd
from runner import Table
from tables.common import paste, row_is
from tables.errorbox import field_bytes
from waits import check, wait_equal, wait_until

def pasted_holds(pasted, held, shown):
    """Row A after a paste holds `held` (bytes); the error box then quotes the field exactly
    (its copy key), and shows `shown` (its label, read through the accessibility bus) on one
    line, invisible characters spelled out."""
    def run(p):
        paste(p, pasted)
        wait_until("the paste", lambda: p.entry_text(0) != "")
        got = field_bytes(p)
        check(got == held, f"the field holds {got!r}, expected {held!r}")
        p.keys("alt+f")
        box = p.error_box_ready()
        expected = b"'" + held + b"' is not a valid integer value."
        text = p.error_box_text()
        check(text == expected, f"the error box copies {text!r}, expected {expected!r}")
        labels = [a.name for a in atspi.walk(box) if a.getRole() == qd.pyatspi.ROLE_LABEL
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
    p.click_at(x + 4, y + h // 2)
    p.keys("5")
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


TABLES = [Table("fieldtext", FIELD_TEXT)]
