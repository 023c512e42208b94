"""Display rows: the entry fields' keys."""
# SPDX-License-Identifier: GPL-3.0-or-later

from runner import Table
from tables.common import clipboard_is, row_is, typed

def case_keys(before, key_names, after, clipboard=None, clipboard_after=None):
    """A case in row A: type `before`, press key_names (xdotool names), expect `after` there
    (and the clipboard as given, when given)."""
    def run(p):
        if clipboard is not None:
            p.desktop.set_clipboard(clipboard)
        if before:
            typed(p, before)
        p.keys(*key_names)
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


def keys_after_keymap_changes(p):
    """Every call of wtype brings a keyboard with a key map of its own, holding only the keys it
    types in the order it types them: calls that alternate between "End, digit" and "digit" give
    the digit another key code each time. The program takes each new key map and keeps the key
    that comes with it."""
    expected = ""
    for i, digit in enumerate("123456"):
        p.keys(*(["End", digit] if i % 2 else [digit]))
        expected += digit
        row_is(p, 0, expected)


TABLES = [Table("keys", ENTRY_KEYS + [
    ("the first key after a key map change arrives (Wayland)", keys_after_keymap_changes,
     ["key map per keyboard"]),
])]
