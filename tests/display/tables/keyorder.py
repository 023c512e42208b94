"""Display rows: keys and clicks in order with a screen reader listening."""
# SPDX-License-Identifier: GPL-3.0-or-later

import quendril as qd
from runner import Table
from tables.common import focus_is, row_is, rows_are, typed
from waits import check, wait_equal, wait_until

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
            p.click_at(x + w // 2, y + h // 2)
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
        p.keys("5")

        def clicked():
            GLib.MainContext.default().iteration(False)
            return seen

        wait_until("the listener to see the digit", clicked)
        focus_is(p, "Edit2")
    finally:
        pyatspi.Registry.deregisterKeystrokeListener(on_key, kind=(pyatspi.KEY_PRESSED_EVENT,))
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    p.keys("6")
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
            p.keys(*key_names, delay=12)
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
    p.keys("shift+Insert")
    row_is(p, 1, "12a")
    p.click_entry(3)
    p.keys("Return")
    focus_is(p, "fact/ggd")
    check(strip_name(p, "A") == "", "row A was factored before Enter")
    with KeyListener() as listener:
        p.keys("Return", "Return", delay=12)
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


TABLES = [Table("keyorder", ORDER)]
