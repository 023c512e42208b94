"""What many display tables do: read the rows and the focus, type, paste, open the help window."""
# SPDX-License-Identifier: GPL-3.0-or-later

import atspi
import quendril as qd
from waits import check, wait_equal, wait_until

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
    p.type_text(text)
    row_is(p, row, text)


def clipboard_is(p, expected):
    wait_equal("the clipboard", p.desktop.clipboard, expected)


def show_help(p):
    p.keys("alt+h")
    wait_until("the help window in front", p.help_shown)


def paste(p, data, row=0):
    p.desktop.set_clipboard(data)
    p.keys("shift+Insert")


def item_names(items):
    """The menu's item names without their keys, as a user reads them."""
    return [name.split("\t")[0] for name, _ in items]


def help_text(p):
    """The help text as the accessibility bus reads it."""
    window = p.window_accessible(qd.HELP_TITLE)
    memo = [a for a in atspi.walk(window) if a.getRole() == qd.pyatspi.ROLE_TEXT]
    check(len(memo) == 1, f"expected one help text, found {len(memo)}")
    return memo[0]


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


def described(accessible):
    """A control as a failure message names it."""
    return " ".join(filter(None, [accessible.getRoleName(), repr(accessible.name),
                                  accessible.description and f"({accessible.description})"]))
