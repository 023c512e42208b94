"""The program's window as the display tests see it from outside: a Program is the real executable
running on a desktop (desktops.py) with accessibility on, read through the accessibility bus
(atspi.py) and the desktop's windows. Controls are found by role and order (the four entry
fields, the status line) or by accessible name (the buttons); find_named() takes any accessible
name. Nothing here knows which desktop it runs on: what differs is the desktop's.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import re
import time

import atspi
from atspi import pyatspi  # noqa: F401 (the tables read the bus's constants as qd.pyatspi)
from waits import DEFAULT_TIMEOUT, POLL, CaseFailure, check, wait_equal, wait_until  # noqa: F401

MAIN_TITLE = "Quendril"
HELP_TITLE = "Quendril : Help / Info"


def start(desktop, program, args=(), env=None):
    """Starts program on desktop with args and env on top of the desktop's environment, and
    answers it as a Program once its main window is up with the first entry field focused."""
    stderr_path = os.path.join(desktop.tmp, f"program-{time.monotonic_ns()}.err")
    full_env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    full_env.update(env or {})
    return Program(desktop, desktop.launch([program, *args], full_env, stderr_path), stderr_path)


class Program:
    """The program running on a desktop, read through the accessibility bus."""

    def __init__(self, desktop, proc, stderr_path):
        self.desktop = desktop
        self.proc = proc
        self.stderr_path = stderr_path
        self.app = wait_until("the program on the accessibility bus",
                              lambda: atspi.application(self.proc.pid), 2 * DEFAULT_TIMEOUT)
        self.main = wait_until("the main window", lambda: self._window(MAIN_TITLE))
        # A new window normally gets the keyboard from the window manager; should it not (the
        # manager judged the start too close to the last user input), it is activated as a user
        # would, by asking the window manager.
        try:
            wait_until("the main window to be active", lambda: self.is_active(self.main), 5)
        except CaseFailure:
            self.activate(self.main)
            wait_until("the main window to be active", lambda: self.is_active(self.main))
        wait_until("the first entry field to have the focus", lambda: self.focused() == "Edit1")

    # ---- process -----------------------------------------------------------------------------

    def stop(self):
        self.desktop.end(self.proc)

    def stderr(self):
        with open(self.stderr_path) as err:
            return err.read()

    # ---- input, through the desktop ----------------------------------------------------------

    def keys(self, *names, delay=20):
        """Presses and releases each key (or chord like "alt+h", X key symbol names) in turn."""
        self.desktop.keys(*names, delay=delay)

    def type_text(self, text, delay=40):
        self.desktop.type_text(text, delay=delay)

    def click_at(self, x, y, button=1):
        self.desktop.click_at(x, y, button)

    # ---- windows -----------------------------------------------------------------------------

    def _window(self, title, other_than=None):
        """This program's top-level window with that exact title, other than window other_than,
        by the desktop's id of it."""
        return self.desktop.window_of(self.proc.pid, title, other_than)

    def help_window(self):
        return self._window(HELP_TITLE)

    def is_viewable(self, wid):
        return wid is not None and self.desktop.window_visible(wid)

    def is_active(self, wid):
        return wid is not None and self.desktop.active_window() == wid

    def is_minimised(self, wid):
        return self.desktop.is_minimised(wid)

    def help_shown(self):
        """The help window is on screen and has the keyboard."""
        wid = self.help_window()
        return self.is_viewable(wid) and self.is_active(wid)

    def main_back(self):
        """The help window is gone and the main window has the keyboard again."""
        wid = self.help_window()
        return not self.is_viewable(wid) and self.is_active(self.main)

    def client_area(self, wid):
        """Where window wid's own content lies on the screen, in the screen's pixels, as (left,
        top, width, height): what the window system shows, whatever the program believes."""
        return self.desktop.client_area(wid)

    def frame(self, wid):
        """The outer frame of window wid on the screen, as (left, top, width, height)."""
        return self.desktop.frame(wid)

    def popup_windows(self):
        """The program's windows on screen that the window manager does not frame (its popup
        menus), by id."""
        return self.desktop.popup_windows(self.proc.pid)

    def wm_class(self, wid):
        """The window's class as (instance, class)."""
        return self.desktop.window_class(wid)

    def request_close(self, wid):
        """Asks the window manager to close wid, as its title bar's close button does."""
        self.desktop.request_close(wid)

    def activate(self, wid):
        """Asks the window manager to activate wid (restoring it if minimised), as a task bar
        does."""
        self.desktop.activate(wid)

    def minimise(self, wid):
        self.desktop.minimise(wid)

    # ---- controls ----------------------------------------------------------------------------

    def window_accessible(self, title=MAIN_TITLE):
        for w in self.app:
            if w is not None and w.name == title:
                return w
        return None

    def find_all(self, role, root=None):
        """Every accessible of that role in root (the main window when not given), in the order
        of the tree."""
        return atspi.find_all(self.window_accessible() if root is None else root, role)

    def entries(self):
        """The four entry fields, rows A to D."""
        found = self.find_all(pyatspi.ROLE_TEXT)
        check(len(found) == 4, f"expected 4 entry fields, found {len(found)}")
        return found

    def entry_text(self, row):
        text = self.entries()[row].queryText()
        return text.getText(0, -1)

    def entry_texts(self):
        return [e.queryText().getText(0, -1) for e in self.entries()]

    def find_named(self, name, role=None, title=MAIN_TITLE):
        return atspi.find_named(self.window_accessible(title), name, role)

    def button(self, name):
        found = self.find_named(name, pyatspi.ROLE_PUSH_BUTTON)
        check(found is not None, f"no button {name!r}")
        return found

    def status(self):
        """The status line: the one label right inside the main window."""
        window = self.window_accessible()
        for a in window:
            if a.getRole() == pyatspi.ROLE_LABEL:
                return a.name
        return None

    def result(self):
        """The result field: the label inside the result frame (the second frame)."""
        window = self.window_accessible()
        # The frames are panels named by their captions (plain fillers to a bus without names).
        frames = [a for a in window if a.getRole() in (pyatspi.ROLE_PANEL, pyatspi.ROLE_FILLER)]
        labels = [a for a in frames[1] if a.getRole() == pyatspi.ROLE_LABEL]
        return labels[0].name

    def focused(self):
        """Which control of the main window has the keyboard focus: "Edit1" to "Edit4", the
        caption of a button, or None."""
        window = self.window_accessible()
        if window is None:
            return None
        entries = []
        for a in atspi.walk(window):
            role = a.getRole()
            if role == pyatspi.ROLE_TEXT:
                entries.append(a)
            if a.getState().contains(pyatspi.STATE_FOCUSED):
                if role == pyatspi.ROLE_TEXT:
                    return f"Edit{len(entries)}"
                return a.name
        return None

    def extents(self, accessible):
        """Screen rectangle (x, y, width, height) of a control."""
        x, y, w, h = atspi.extents(accessible)
        dx, dy = self.screen_offset(accessible)
        return (x + dx, y + dy, w, h)

    def character_extents(self, accessible, offset):
        """Screen rectangle (x, y, width, height) of a text's character."""
        x, y, w, h = atspi.character_extents(accessible, offset)
        dx, dy = self.screen_offset(accessible)
        return (x + dx, y + dy, w, h)

    def offset_at_point(self, accessible, point):
        """The character of a text the bus finds at a screen point."""
        dx, dy = self.screen_offset(accessible)
        return atspi.offset_at_point(accessible, point[0] - dx, point[1] - dy)

    def screen_offset(self, accessible):
        """How far the screen is from where the program reports the window of accessible to be
        (the desktop says whether and how far)."""
        def where():
            top = atspi.top_level(accessible)
            # The error box bears the main window's title: it is the other window of that name.
            other_than = self.main if top.getRole() != pyatspi.ROLE_FRAME else None
            wid = self._window(top.name, other_than)
            if wid is None:  # a popup menu sits where its window says
                wid = self.main
                top = self.window_accessible(MAIN_TITLE)
            believed = atspi.extents(top)
            return (wid, believed[0], believed[1])
        return self.desktop.client_offset(where)

    def click(self, accessible, button=1):
        x, y, w, h = self.extents(accessible)
        self.click_at(x + w // 2, y + h // 2, button)

    def click_entry(self, row):
        self.click(self.entries()[row])
        wait_equal("focus after the click", self.focused, f"Edit{row + 1}")

    # ---- menus -------------------------------------------------------------------------------

    def context_menu(self, accessible, open_keys=None):
        """Opens the context menu of a control with a right click, or with open_keys (say
        "shift+F10") on the control that has the focus, and answers its items as (name,
        accessible) pairs. A popup menu is no child of the program on the accessibility bus; it
        is found through the focus event of its first item, which Down selects once the menu is
        shown. (Down waits for that: on Wayland each wtype call joins the seat as a new keyboard,
        and the compositor then sends the clipboard afresh and voids what it offered before, so a
        key pressed while the menu is being built can leave the program reading the clipboard
        from an offer that is no longer served.)"""
        seen = []
        shown = []

        def on_focus(event):
            try:
                if event.source.getRole() == pyatspi.ROLE_MENU_ITEM and event.detail1:
                    seen.append(event.source)
            except Exception:
                pass

        def on_showing(event):
            try:
                if event.source.getRole() == pyatspi.ROLE_POPUP_MENU and event.detail1:
                    shown.append(event.source)
            except Exception:
                pass

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        try:
            if open_keys:
                self.keys(open_keys)
            else:
                self.click(accessible, button=3)

            def menu_item():
                atspi.pump_one_event()
                return seen[0] if seen else None

            def menu_shown():
                atspi.pump_events()
                return bool(shown)

            wait_until("the menu to be shown", menu_shown)

            def pressed_down():
                self.keys("Down")
                deadline = time.monotonic() + 1.0
                while time.monotonic() < deadline:
                    if menu_item():
                        return True
                    time.sleep(POLL)
                return False

            # The menu may take a moment to open: Down is pressed again until an item has focus.
            wait_until("a focused menu item", pressed_down)
        finally:
            pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
            pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
        items = []
        for item in seen[0].parent:
            try:
                if item is not None and item.name:
                    items.append((item.name, item))
            except Exception:
                continue
        return items

    # ---- the error box -----------------------------------------------------------------------

    def error_box(self):
        """The error box's accessible, or None while it is not up (the help window is a dialog
        too, and no error box)."""
        for w in self.app:
            if (w is not None and w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
                    and w.name != HELP_TITLE):
                return w
        return None

    def error_box_window(self):
        """The error box's window: the program's other window with the main window's title."""
        return self._window(MAIN_TITLE, other_than=self.main)

    def error_box_ready(self):
        """Waits until the error box takes input, and answers its accessible: it is up on the bus,
        its window is shown and active, and its OK button is showing, in the same place twice in a
        row. A key or a click sent before that (the box on the bus while the window manager has
        yet to map, place or activate it, on a busy machine) reaches no box and is lost."""
        placed = [None]

        def ready():
            box = self.error_box()
            if box is None:
                return None
            if not self.is_active(self.error_box_window()):
                return None
            ok = [a for a in atspi.walk(box)
                  if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "OK"]
            if not ok or not ok[0].getState().contains(pyatspi.STATE_SHOWING):
                return None
            seen, placed[0] = placed[0], self.extents(ok[0])
            return box if seen == placed[0] else None
        return wait_until("the error box shown, active and its OK button showing", ready)

    def error_box_text(self):
        """The error box's message as its own copy key puts it on the clipboard (bytes), so a
        NUL or any other character comes back exactly."""
        self.desktop.set_clipboard(b"-")
        self.keys("ctrl+c")
        copied = wait_until("the error box's copy", lambda: (
            lambda c: c if c and c != b"-" else None)(self.desktop.clipboard()))
        # The copy is framed by dashed lines, with the caption first and the buttons last.
        parts = [p for p in re.split(rb"-{5,}\n?", copied) if p.strip()]
        return parts[1].rstrip(b"\n") if len(parts) >= 2 else copied
