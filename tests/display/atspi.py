"""The program as the accessibility bus shows it (AT-SPI, through pyatspi): its tree, finding
controls in it, their extents as the program reports them, and the names it announces as changed.

pyatspi joins the accessibility bus once, when it is imported, so it is imported here at its
first use, by which time a desktop has started the bus: `pyatspi` below stands for the module.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import importlib


class _OnFirstUse:
    """A module imported when one of its names is first asked for."""

    def __init__(self, name):
        self._name = name

    def __getattr__(self, attribute):
        return getattr(importlib.import_module(self._name), attribute)


pyatspi = _OnFirstUse("pyatspi")


def walk(root):
    """root and everything below it, in the order of the tree (a node gone meanwhile left out)."""
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        stack.extend(reversed([c for c in node]))


def find_all(root, role):
    """Every accessible of that role in root, in the order of the tree."""
    return [a for a in walk(root) if a.getRole() == role]


def find_named(root, name, role=None):
    """The first accessible in root with that name (and role, when given), or None."""
    for a in walk(root):
        if a.name == name and (role is None or a.getRole() == role):
            return a
    return None


def application(pid):
    """The application on the bus that process pid is, every state read live; None while it is
    not there."""
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                app.set_cache_mask(0)  # read every state live
                return app
        except Exception:
            continue
    return None


def top_level(accessible):
    """The window an accessible lies in: its ancestor right below the application."""
    top = accessible
    while top.parent is not None and top.parent.getRole() != pyatspi.ROLE_APPLICATION:
        top = top.parent
    return top


def extents(accessible):
    """The rectangle (x, y, width, height) the program reports for a control."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def character_extents(accessible, offset):
    """The rectangle (x, y, width, height) the program reports for a text's character."""
    box = accessible.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return (box[0], box[1], box[2], box[3])


def offset_at_point(accessible, x, y):
    """The character of a text the program reports at a point."""
    return accessible.queryText().getOffsetAtPoint(x, y, pyatspi.DESKTOP_COORDS)


def pump_events():
    """Handles the bus's events waiting now: the listeners registered hear them."""
    from gi.repository import GLib

    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def pump_one_event():
    from gi.repository import GLib

    GLib.MainContext.default().iteration(False)


class NameChanges:
    """The names a program announces as changed on the accessibility bus, as a screen reader
    hears them: (role, description, name) of each object whose name changed, read when the event
    is handled, which may be a little after the change: a fast run may have moved on by then, so
    ask for what must have been heard, not for every step. Listens from entry until exit, on a
    Desktop that is up; events are handled while heard() runs the bus's main loop, so keep calling
    it (in a wait) while the changes come."""

    EVENT = "object:property-change:accessible-name"

    def __init__(self):
        self._heard = []

    def __enter__(self):
        pyatspi.Registry.registerEventListener(self._on_change, self.EVENT)
        return self

    def __exit__(self, *exc):
        pyatspi.Registry.deregisterEventListener(self._on_change, self.EVENT)
        return False

    def _on_change(self, event):
        try:
            source = event.source
            self._heard.append((source.getRole(), source.description or "", source.name))
        except Exception:  # the object may be gone already
            pass

    def clear(self):
        self.heard()
        del self._heard[:]

    def heard(self):
        """Everything heard since the last clear(), the events waiting now included."""
        pump_events()
        return list(self._heard)
