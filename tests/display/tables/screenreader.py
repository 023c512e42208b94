"""Display rows: with a screen reader running."""
# SPDX-License-Identifier: GPL-3.0-or-later

import desktops
import quendril as qd
from runner import Row, Table
from tables.common import clipboard_is, focus_is, help_text, row_is, rows_are, typed
from waits import check, wait_equal, wait_until

# The work a blind user does, with Orca running beside the program (desktops.ScreenReader):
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
    p.keys(*key_names)
    answers(p)
    focus_is(p, focus)
    name = field_name(p, int(focus[4:]) - 1) if focus.startswith("Edit") else focus
    said(p, f"the control the focus reached, {focus}", [name])
    if typing:
        p.type_text(typing)


def caret(p, row=0):
    return p.entries()[row].queryText().caretOffset


def worked_example_listening(p):
    """360, Enter, 84, Enter, Enter, 1260, Alt+F, each control heard before typing on."""
    p.type_text("360")
    step(p, ["Return"], "Edit2", "84")
    step(p, ["Return"], "Edit3")
    step(p, ["Return"], "Edit4", "1260")
    p.keys("alt+f")
    answers(p)
    wait_equal("the result", p.result, "12")
    rows_are(p, ["360", "84", "", "1260"])
    wait_equal("the status line", p.status, "OK")
    focus_is(p, "Edit4")


def worked_example_in_one_go(p):
    """The same keys as a fluent typist sends them, without waiting for anything."""
    p.keys("3", "6", "0", "Return", "8", "4", "Return", "Return", "1", "2", "6", "0", "alt+f",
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
            p.keys(key)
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
    p.keys("alt+h")
    wait_until("the help window in front", p.help_shown)
    said(p, "the help window or its text", [qd.HELP_TITLE, "Help / Info"])
    text = help_text(p).queryText()
    whole = text.getText(0, -1)
    for key in ["Down", "Down", "Up", "Right", "ctrl+Right", "ctrl+End", "ctrl+Left",
                "ctrl+Right"]:
        before = text.caretOffset
        p.reader.mark()
        p.keys(key)
        answers(p)
        wait_until(f"the help text's cursor to move at {key}",
                   lambda: text.caretOffset != before)
        if key in ("Down", "Up"):
            said(p, f"the line after {key}")
    check(help_text(p).queryText().getText(0, -1) == whole, "the help text changed")
    step(p, ["Escape"], "Edit2")
    wait_until("the main window back", p.main_back)
    p.keys("5")
    rows_are(p, ["", "5", "", ""])


def open_field_menu(p):
    """Shift+F10 opens the focused field's menu and, once it is shown, Down goes to its first
    item, which Orca names. (A key pressed while the menu is still being built can leave the
    program on Wayland reading the clipboard from an offer no longer served, and Paste greyed:
    see Program.context_menu.)"""
    p.reader.mark()
    p.context_menu(None, open_keys="shift+F10")
    answers(p)
    said(p, "the field menu's first item", ["Ongedaan maken"])


def error_box_heard(p):
    """A letter pasted from the field's menu (Shift+F10, P: Shift+Insert is Orca's, whose
    desktop keys take Insert) and Alt+F bring the error box, heard; Return closes it, and row A,
    where the focus is back, is heard again."""
    p.desktop.set_clipboard(b"12a")
    open_field_menu(p)
    p.keys("p")
    row_is(p, 0, "12a")
    p.reader.mark()
    p.keys("alt+f")
    answers(p)
    p.error_box_ready()
    said(p, "the error box", ["not a valid integer value", "OK"])
    step(p, ["Return"], "Edit1")
    wait_until("the error box gone", lambda: p.error_box() is None)
    p.keys("BackSpace")
    rows_are(p, ["12", "", "", ""])


def result_copied_by_keyboard(p):
    """The worked example, Alt+F, then from row D Shift+F10 and the item's letter g copy the
    result; Orca names the menu's items as it opens."""
    worked_example_listening(p)
    p.desktop.set_clipboard(b"-")
    open_field_menu(p)
    p.keys("g")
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
        reader = desktops.ScreenReader(desktop).__enter__()
        current.append(reader)
        p = qd.start(desktop, program, env=env)
        p.reader = reader
        # A user hears the window come before the first key. Orca 48 passes over a focus change
        # in a window it does not yet find active: a Tab pressed before that may go unspoken.
        said(p, "the window", [qd.MAIN_TITLE])
        return p
    return start


TABLES = [Table("screenreader", [Row(name, run, ["screen reader"]) for name, run in SCREEN_READER],
                start=with_screen_reader)]
