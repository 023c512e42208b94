"""Display rows: the accessibility bus: text at every offset, edits as pastes, every method of every
control."""
# SPDX-License-Identifier: GPL-3.0-or-later

import time

import atspi
import quendril as qd
from runner import Table
from tables.common import (centre, described, focus_is, help_text, item_names, row_is, rows_are,
                           show_help, typed)
from waits import check, wait_equal, wait_until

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
        p.keys("Escape")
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
    for control in list(atspi.walk(root)):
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
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    rows_keep_the_rules(p)
    # The program goes on as before: the worked example through the keyboard.
    p.click(p.entries()[0])
    for row in range(4):
        p.entries()[row].queryEditableText().setTextContents("")
    rows_are(p, ["", "", "", ""])
    p.click(p.entries()[0])
    focus_is(p, "Edit1")
    p.type_text("360")
    p.keys("Return")
    p.type_text("84")
    p.keys("Return", "Return")
    p.type_text("1260")
    rows_are(p, ["360", "84", "", "1260"])
    p.keys("alt+f")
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


TABLES = [Table("bus", BUS)]
