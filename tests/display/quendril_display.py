"""The program on a real X display, driven from outside: a helper library for the display tests.

A Desktop starts an X server (Xvfb), a session bus with the accessibility bus on it and a window
manager (openbox). A Program is the real executable started on it with accessibility on. Keys and
clicks go in only as real X input through the XTest extension (xdotool); what the program shows is
read back through the accessibility bus (pyatspi), the X clipboard (xclip), window properties and
screen pixels. Every wait polls for a state with a timeout: nothing here sleeps for a fixed time
and hopes.

A table of cases is a list of (name, function); run_table runs each on a freshly started program
and prints one line per case. Controls are found by role and order (the four entry fields, the
status line) or by accessible name (the buttons); find_named() takes any accessible name. A
NameChanges hears the names the program announces as changed, as a screen reader does.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import ctypes
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

# How long a wait goes on for a state that does not come before the row fails. It bounds a wait, it
# paces nothing: a state that comes is seen within POLL, whatever the bound. It is set for a machine
# busy with other work (six processes on two cores stretch the program's start and the bus's
# answers many times over), so that only a state that never comes ends a row.
DEFAULT_TIMEOUT = float(os.environ.get("QUENDRIL_DISPLAY_TIMEOUT", "60"))
POLL = 0.03

MAIN_TITLE = "Quendril"
HELP_TITLE = "Quendril : Help / Info"


class CaseFailure(AssertionError):
    pass


def wait_until(what, probe, timeout=DEFAULT_TIMEOUT):
    """Polls probe() until it returns a true value and returns that; fails with `what` and the
    last value seen once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = probe()
        except Exception as error:  # the tree changes under us while windows come and go
            last = error
        else:
            if last:
                return last
        if time.monotonic() > deadline:
            raise CaseFailure(f"timed out waiting for {what}; last seen: {last!r}")
        time.sleep(POLL)


def wait_equal(what, probe, expected, timeout=DEFAULT_TIMEOUT):
    """Polls probe() until it returns expected; fails showing the last value otherwise."""
    seen = [None]

    def check():
        seen[0] = probe()
        return seen[0] == expected

    try:
        wait_until(what, check, timeout)
    except CaseFailure:
        raise CaseFailure(f"{what}: expected {expected!r}, got {seen[0]!r}") from None


def check(condition, message):
    if not condition:
        raise CaseFailure(message)


def _die_with_parent():
    """Run in a child before it starts: the child gets SIGTERM should this process end without
    cleaning up (killed by a timeout, say), so no X server or bus outlives a run."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def _run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, **kwargs)


def _end(proc):
    """Asks a process of ours to end, and ends it outright when it has not within 10 s."""
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def _display_numbers():
    """The display numbers to try, from QUENDRIL_DISPLAYS ("91-99"), or None to let the X server
    pick a free one itself."""
    wanted = os.environ.get("QUENDRIL_DISPLAYS", "")
    if not wanted:
        return None
    low, _, high = wanted.partition("-")
    return range(int(low), int(high or low) + 1)


class Desktop:
    """An X server with a session bus, the accessibility bus and a window manager. Use as a
    context manager; it stops everything it started when left."""

    wayland = False

    def __init__(self, width=1280, height=1024):
        self.size = (width, height)
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="quendril-display-")
        self.display = None

    # ---- start and stop ----------------------------------------------------------------------

    def __enter__(self):
        global _session
        try:
            self._start_x()
            self._start_bus()
            self._start_window_manager()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        _session = self
        return self

    def __exit__(self, *exc):
        global _session
        _session = None
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def _spawn(self, args, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        proc = subprocess.Popen(args, preexec_fn=_die_with_parent, **kwargs)
        self.procs.append(proc)
        return proc

    def _start_x(self):
        """Starts Xvfb on a free display. The server writes its display number to a pipe once it
        is ready, or ends without a word when the number is taken: only then is the next one
        tried, so two suites starting at once never share a server."""
        screen = f"{self.size[0]}x{self.size[1]}x24"
        numbers = _display_numbers()
        log = open(os.path.join(self.tmp, "xvfb.log"), "w")
        for n in ([None] if numbers is None else numbers):
            if n is not None and os.path.exists(f"/tmp/.X{n}-lock"):
                continue
            read_fd, write_fd = os.pipe()
            args = ["Xvfb"] + ([] if n is None else [f":{n}"]) + [
                "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp"]
            proc = self._spawn(args, pass_fds=(write_fd,), stdout=log, stderr=log)
            os.close(write_fd)
            with os.fdopen(read_fd) as pipe:
                line = pipe.readline().strip()
            if line:
                self.display = ":" + line
                break
            proc.wait()
            self.procs.remove(proc)
        if self.display is None:
            raise RuntimeError("no free X display" + (f" in {numbers}" if numbers else ""))
        os.environ["DISPLAY"] = self.display
        wait_until("the X server to answer", self._x_answers)

    def _x_answers(self):
        return subprocess.run(["xdotool", "getmouselocation"], capture_output=True,
                              env=dict(os.environ, DISPLAY=self.display)).returncode == 0

    def _start_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ.pop("NO_AT_BRIDGE", None)
        # pyatspi connects to the accessibility bus once, when it is imported: the bus must be up
        # by then, or the connection stays broken.
        wait_until("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True, timeout=30).returncode == 0, 60)
        global pyatspi
        import pyatspi  # noqa: E402

        wait_until("the accessibility registry",
                   lambda: pyatspi.Registry.getDesktop(0).childCount >= 0, 60)

    def _start_window_manager(self):
        """Starts the window manager: openbox, or the command in QUENDRIL_WM (any manager that
        follows the desktop window-manager hints: it must answer _NET_ACTIVE_WINDOW and
        _NET_CLOSE_WINDOW requests)."""
        command = os.environ.get("QUENDRIL_WM", "openbox --sm-disable").split()
        self._spawn(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("the window manager", lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
            text=True).stdout, 10)

    # ---- the desktop's own state -------------------------------------------------------------

    def set_layout(self, layout, *options):
        """Sets the keyboard layout ("de", "us" with variant "intl" as "us(intl)") and XKB
        options ("compose:ralt"), clearing any options set before."""
        name, _, variant = layout.partition("(")
        args = ["setxkbmap", "-option", "", "-layout", name]
        if variant:
            args += ["-variant", variant.rstrip(")")]
        for option in options:
            args += ["-option", option]
        _run(args)

    def set_clipboard(self, data):
        """Makes the X clipboard hold data (bytes, UTF-8), owned by a helper process."""
        if isinstance(data, str):
            data = data.encode()
        proc = subprocess.Popen(["xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"],
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        proc.communicate(data)
        wait_equal("the clipboard", self.clipboard, data)

    def clipboard(self):
        """The X clipboard's text as bytes (None when nobody holds it)."""
        result = subprocess.run(["xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"],
                                capture_output=True, timeout=10)
        return result.stdout if result.returncode == 0 else None

    def active_window(self):
        result = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
        return int(result.stdout) if result.returncode == 0 else None

    def screenshot(self, path, rect=None, window=None):
        """Writes a picture of the screen, of a rectangle of it, or of one X window's own content
        (without the frame the window manager puts round it)."""
        args = ["/usr/bin/import", "-window", "root" if window is None else str(window)]
        if rect:
            x, y, w, h = rect
            args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        _run(args + [path])

    def pixels(self, rect):
        """The raw RGB bytes of a screen rectangle."""
        x, y, w, h = rect
        return _run(["/usr/bin/import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}",
                     "+repage", "rgb:-"]).stdout

    def client_area(self, wid):
        """Where X window wid's own content lies on the screen, as (left, top, width, height)."""
        info = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True,
                              check=True).stdout

        def field(name):
            return int(re.search(rf"{name}:\s*(-?\d+)", info).group(1))

        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))

    def start(self, program, args=(), env=None):
        return Program(self, program, args, env or {})

    def program_env(self, **extra):
        return x_program_env(**extra)


# The desktop the input goes to: X (XTest through xdotool) or Wayland (a virtual keyboard through
# wtype, the compositor's own pointer through swaymsg). Set by the desktop that is up.
_session = None


# Keys as xdotool names them (X key symbol names, chords joined by "+"); wtype takes the same names.
def keys(*names, delay=20):
    """Presses and releases each key (or chord like "alt+h") in turn."""
    if isinstance(_session, WaylandDesktop):
        _session.keys(names, delay)
        return
    _run(["xdotool", "key", "--delay", str(delay), *names])


def type_text(text, delay=40):
    if isinstance(_session, WaylandDesktop):
        _session.type_text(text, delay)
        return
    _run(["xdotool", "type", "--delay", str(delay), text])


def key_down(name):
    _run(["xdotool", "keydown", name])


def key_up(name):
    _run(["xdotool", "keyup", name])


def click_at(x, y, button=1):
    if isinstance(_session, WaylandDesktop):
        _session.click_at(x, y, button)
        return
    _run(["xdotool", "mousemove", str(x), str(y), "click", str(button)])


def x_program_env(**extra):
    """The environment for a Qt program on the desktop's X display: this one, with Qt's X
    platform chosen, and extra on top."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", **extra)
    # In the sanitizer build: libxkbcommon, which reads the X keyboard map, calls strndup on
    # buffers that are not NUL-terminated within the length it passes, which a strict string
    # check reports although nothing past that length is read. Only the X platform reaches it,
    # so the strict check is off for programs here and on everywhere else.
    if "ASAN_OPTIONS" in env:
        options = [o for o in env["ASAN_OPTIONS"].split(":")
                   if o and not o.startswith("strict_string_checks=")]
        env["ASAN_OPTIONS"] = ":".join(options + ["strict_string_checks=0"])
    return env


class Program:
    """The program running on a Desktop, read through the accessibility bus."""

    def __init__(self, desktop, program, args, env):
        self.desktop = desktop
        self.stderr_path = os.path.join(desktop.tmp, f"program-{time.monotonic_ns()}.err")
        full_env = desktop.program_env(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        full_env.update(env)
        with open(self.stderr_path, "w") as err:
            self.proc = subprocess.Popen([program, *args], env=full_env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=err,
                                         preexec_fn=_die_with_parent)
        desktop.procs.append(self.proc)
        self.app = wait_until("the program on the accessibility bus", self._find_app,
                              2 * DEFAULT_TIMEOUT)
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

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    app.set_cache_mask(0)  # read every state live
                    return app
            except Exception:
                continue
        return None

    def stop(self):
        _end(self.proc)

    def stderr(self):
        with open(self.stderr_path) as err:
            return err.read()

    # ---- windows -----------------------------------------------------------------------------

    def _window(self, title, other_than=None):
        """This program's top-level window with that exact title, other than window other_than:
        its X window id, or on Wayland the compositor's id of its window."""
        if self.desktop.wayland:
            return self.desktop.window_of(self.proc.pid, title, other_than)
        result = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.proc.pid),
                                 "--name", "^" + re.escape(title) + "$"],
                                capture_output=True, text=True)
        ids = [int(w) for w in result.stdout.split() if int(w) != other_than]
        for wid in ids:
            if self._mapped(wid):
                return wid
        return ids[0] if ids else None

    def help_window(self):
        return self._window(HELP_TITLE)

    def _mapped(self, wid):
        if self.desktop.wayland:
            return self.desktop.window_visible(wid)
        out = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True).stdout
        return "IsViewable" in out

    def is_viewable(self, wid):
        return wid is not None and self._mapped(wid)

    def is_active(self, wid):
        return wid is not None and self.desktop.active_window() == wid

    def is_minimised(self, wid):
        out = subprocess.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], capture_output=True,
                             text=True).stdout
        return "_NET_WM_STATE_HIDDEN" in out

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
        top, width, height): what the X server or the compositor shows, whatever the program
        believes."""
        return self.desktop.client_area(wid)

    def frame(self, wid):
        """The outer frame of X window wid on the screen, as (left, top, width, height): its
        client area grown by the frame extents the window manager gives it."""
        x, y, width, height = self.client_area(wid)
        extents = subprocess.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"],
                                 capture_output=True, text=True).stdout
        numbers = [int(n) for n in re.findall(r"-?\d+", extents.partition("=")[2])]
        left, right, top, bottom = numbers if len(numbers) == 4 else (0, 0, 0, 0)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def popup_windows(self):
        """The program's X windows on screen that the window manager does not frame (its popup
        menus), by id."""
        result = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.proc.pid)],
                                capture_output=True, text=True)
        found = []
        for wid in (int(w) for w in result.stdout.split()):
            out = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True,
                                 text=True).stdout
            if "IsViewable" in out and re.search(r"Override Redirect State:\s*yes", out):
                found.append(wid)
        return found

    @staticmethod
    def wm_class(wid):
        """The window's WM_CLASS as (instance, class)."""
        out = subprocess.run(["xprop", "-id", str(wid), "WM_CLASS"], capture_output=True,
                             text=True).stdout
        return tuple(re.findall(r'"([^"]*)"', out))

    def request_close(self, wid):
        """Asks the window manager to close wid, as its title bar's close button does."""
        if self.desktop.wayland:
            self.desktop.command(f"[con_id={wid}] kill")
            return
        _run(["wmctrl", "-i", "-c", hex(wid)])

    def activate(self, wid):
        """Asks the window manager to activate wid (restoring it if minimised), as a task bar
        does."""
        if self.desktop.wayland:
            self.desktop.command(f"[con_id={wid}] focus")
            return
        _run(["xdotool", "windowactivate", str(wid)])

    def minimise(self, wid):
        _run(["xdotool", "windowminimize", str(wid)])

    # ---- controls ----------------------------------------------------------------------------

    def window_accessible(self, title=MAIN_TITLE):
        for w in self.app:
            if w is not None and w.name == title:
                return w
        return None

    def _walk(self, root):
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            yield node
            stack.extend(reversed([c for c in node]))

    def find_all(self, role, root=None):
        """Every accessible of that role in root (the main window when not given), in the order
        of the tree."""
        root = self.window_accessible() if root is None else root
        return [a for a in self._walk(root) if a.getRole() == role]

    def entries(self):
        """The four entry fields, rows A to D."""
        window = self.window_accessible()
        found = [a for a in self._walk(window) if a.getRole() == pyatspi.ROLE_TEXT]
        check(len(found) == 4, f"expected 4 entry fields, found {len(found)}")
        return found

    def entry_text(self, row):
        text = self.entries()[row].queryText()
        return text.getText(0, -1)

    def entry_texts(self):
        return [e.queryText().getText(0, -1) for e in self.entries()]

    def find_named(self, name, role=None, title=MAIN_TITLE):
        window = self.window_accessible(title)
        for a in self._walk(window):
            if a.name == name and (role is None or a.getRole() == role):
                return a
        return None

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
        for a in self._walk(window):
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
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        dx, dy = self._believed_offset(accessible)
        return (box.x + dx, box.y + dy, box.width, box.height)

    def character_extents(self, accessible, offset):
        """Screen rectangle (x, y, width, height) of a text's character."""
        box = accessible.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        dx, dy = self._believed_offset(accessible)
        return (box[0] + dx, box[1] + dy, box[2], box[3])

    def offset_at_point(self, accessible, point):
        """The character of a text the bus finds at a screen point."""
        dx, dy = self._believed_offset(accessible)
        return accessible.queryText().getOffsetAtPoint(point[0] - dx, point[1] - dy,
                                                       pyatspi.DESKTOP_COORDS)

    def _believed_offset(self, accessible):
        """How far the screen is from where the program believes its window to be. A Wayland
        client never learns where its windows are: Qt reports a control where it believes its
        window to be. The compositor says where the window really is."""
        if not self.desktop.wayland:
            return (0, 0)
        top = accessible
        while top.parent is not None and top.parent.getRole() != pyatspi.ROLE_APPLICATION:
            top = top.parent
        title = top.name
        # The error box bears the main window's title: it is the other window of that name.
        other_than = self.main if top.getRole() != pyatspi.ROLE_FRAME else None
        wid = self.desktop.window_of(self.proc.pid, title, other_than)
        if wid is None:  # a popup menu sits where its window says
            wid = self.main
            top = self.window_accessible(MAIN_TITLE)
        believed = top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = self.desktop.window_origin(wid)
        return (x - believed.x, y - believed.y)

    def click(self, accessible, button=1):
        x, y, w, h = self.extents(accessible)
        click_at(x + w // 2, y + h // 2, button)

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
        from gi.repository import GLib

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
                keys(open_keys)
            else:
                self.click(accessible, button=3)

            def menu_item():
                GLib.MainContext.default().iteration(False)
                return seen[0] if seen else None

            def menu_shown():
                context = GLib.MainContext.default()
                while context.iteration(False):
                    pass
                return bool(shown)

            wait_until("the menu to be shown", menu_shown)

            def pressed_down():
                keys("Down")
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
            ok = [a for a in self._walk(box)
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
        keys("ctrl+c")
        copied = wait_until("the error box's copy", lambda: (
            lambda c: c if c and c != b"-" else None)(self.desktop.clipboard()))
        # The copy is framed by dashed lines, with the caption first and the buttons last.
        parts = [p for p in re.split(rb"-{5,}\n?", copied) if p.strip()]
        return parts[1].rstrip(b"\n") if len(parts) >= 2 else copied


class ScreenReader:
    """Orca, the screen reader, running beside the program on a Desktop that is up, as a blind
    user runs it: on the desktop's session bus and accessibility bus, with settings of its own in
    a home folder of its own (written fresh at its first start: no dialog comes, and no user's
    settings are read or touched), and silent: its speech server may not start (speech-dispatcher
    reads its own settings from that home, which forbid the start), so what Orca would say goes
    only to its debug log, one "SPEECH OUTPUT: '...'" line an utterance. spoken() reads them.

    Orca refuses to start while another Orca of the same user runs anywhere on the machine (it
    asks pgrep); each desktop here is a session of its own, so Orca's PATH has a pgrep in front
    that finds none. Use as a context manager: it waits until Orca has said its first words, and
    stops Orca when left."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.home = os.path.join(desktop.tmp, f"orca-{time.monotonic_ns()}")
        self.log = os.path.join(self.home, "orca-debug.out")
        self.proc = None
        self._mark = 0

    def __enter__(self):
        bin_dir = os.path.join(self.home, "bin")
        speechd = os.path.join(self.home, ".config", "speech-dispatcher")
        os.makedirs(bin_dir)
        os.makedirs(speechd)
        with open(os.path.join(bin_dir, "pgrep"), "w") as out:
            out.write("#!/bin/sh\nexit 1\n")
        os.chmod(os.path.join(bin_dir, "pgrep"), 0o755)
        with open(os.path.join(speechd, "speechd.conf"), "w") as out:
            out.write("DisableAutoSpawn\n")
        # Orca loads this file from its settings folder once it has started. Orca 43 writes its
        # debug log through a buffer, flushed only when full, so that the log would say nothing
        # for a long while: every line goes out as it is written. (The log keeps every detail of
        # every event, which slows Orca down; so does a busy machine, and a slow Orca is the one
        # that asks the program for the word at the end of a text after Ctrl+Right, see the
        # README.)
        prefs = os.path.join(self.home, ".local", "share", "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as out:
            out.write("try:\n"
                      "    from orca import debug\n"
                      "    debug.debugFile.reconfigure(line_buffering=True)\n"
                      "except Exception:\n"
                      "    pass\n")
        env = dict(os.environ, HOME=self.home, PATH=bin_dir + ":" + os.environ["PATH"],
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   GSETTINGS_BACKEND="memory", LANG="C.UTF-8", LANGUAGE="C",
                   SPEECHD_ADDRESS="unix_socket:" + os.path.join(self.home, "speechd.sock"))
        env.pop("LC_ALL", None)
        if self.desktop.wayland:
            # Orca 43 reads and sets the keyboard map of an X display at its start, and ends
            # without one: on Wayland it gets the compositor's Xwayland, as in a desktop session.
            env["DISPLAY"] = self.desktop.x_display()
        with open(os.path.join(self.home, "orca.err"), "w") as err:
            self.proc = subprocess.Popen(["orca", "--debug-file", self.log], env=env,
                                         stdin=subprocess.DEVNULL, stdout=err, stderr=err,
                                         preexec_fn=_die_with_parent)
        self.desktop.procs.append(self.proc)
        wait_until("the screen reader's first words", self._started, 2 * DEFAULT_TIMEOUT)
        return self

    def _started(self):
        if self.proc.poll() is not None:
            raise RuntimeError(f"the screen reader ended with status {self.proc.returncode}:\n"
                               + self.errors())
        return self.spoken()

    def __exit__(self, *exc):
        _end(self.proc)
        return False

    def errors(self):
        with open(os.path.join(self.home, "orca.err"), errors="replace") as err:
            return err.read()

    def running(self):
        return self.proc.poll() is None

    # "SPEECH OUTPUT: 'what is said'", then, as the version has it, the voice and its settings.
    SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S*)?(?:\s*\{.*\})?\s*$", re.M)

    def spoken(self):
        """Everything Orca said so far, one utterance an item."""
        try:
            with open(self.log, errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        return [m.group(1) for m in self.SPOKEN.finditer(text)]

    def mark(self):
        """Forgets what was said so far: since_mark() answers only what comes after."""
        self._mark = len(self.spoken())

    def since_mark(self):
        return self.spoken()[self._mark:]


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
        from gi.repository import GLib

        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return list(self._heard)


class WaylandDesktop(Desktop):
    """A Wayland desktop: the sway compositor headless (no screen or input device needed), with
    the session bus and the accessibility bus as on X. Keys go in through wtype's virtual
    keyboard, the pointer is the compositor's own (moved and pressed through swaymsg), windows and
    focus are read from the compositor's tree, the clipboard through wl-copy and wl-paste, screen
    pixels through grim. The program runs as a native Wayland client (Qt's wayland platform)."""

    wayland = True

    def _start_x(self):
        """Starts sway headless in a runtime folder of its own. sway will not run as root: as root
        it runs as nobody, and the programs here reach its socket by its full path."""
        runtime = os.path.join(self.tmp, "compositor")
        os.mkdir(runtime, 0o700)
        config = os.path.join(self.tmp, "sway.config")
        with open(config, "w") as out:
            out.write(f"output HEADLESS-1 resolution {self.size[0]}x{self.size[1]}\n"
                      "seat seat0 hide_cursor 0\n"
                      "focus_on_window_activation focus\n")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": runtime,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman", "HOME": self.tmp}
        command = ["sway", "-c", config]
        if os.getuid() == 0:
            os.chmod(self.tmp, 0o711)
            os.chown(runtime, 65534, 65534)
            os.chown(config, 65534, 65534)
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        log = open(os.path.join(self.tmp, "sway.log"), "w")
        self._spawn(command, env=env, stdout=log, stderr=log)
        socket = wait_until("the compositor's socket", lambda: next(
            (os.path.join(runtime, f) for f in os.listdir(runtime)
             if f.startswith("wayland-") and not f.endswith(".lock")), None))
        ipc = wait_until("the compositor's command socket", lambda: next(
            (os.path.join(runtime, f) for f in os.listdir(runtime)
             if f.startswith("sway-ipc.")), None))
        # The clients' own runtime folder (Qt wants one owned by its user).
        own = os.path.join(self.tmp, "runtime")
        os.mkdir(own, 0o700)
        os.environ.pop("DISPLAY", None)
        os.environ.update(WAYLAND_DISPLAY=socket, SWAYSOCK=ipc, XDG_RUNTIME_DIR=own)
        self.display = socket
        wait_until("the compositor to answer", lambda: self.tree())
        # One virtual keyboard stays on the seat all along: a keyboard that joins the seat for a
        # single call may lose its first key while the client takes its new key map.
        self._spawn(["wtype", "-s", "3600000"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        # And one pointer: with no device the seat offers no pointer at all.
        self.pointer = self._spawn(
            [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                          "wayland_pointer.py"), *map(str, self.size)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self._pointer_says_ok()

    def _start_window_manager(self):
        """sway is its own window manager."""

    def x_display(self):
        """The X display sway offers X programs through Xwayland, as ":N"; sway starts Xwayland
        at its first client. The display is opened to this user (sway may run as another), then
        sway names it in a file."""
        path = os.path.join(self.tmp, "compositor", "x-display")
        if not os.path.exists(path):
            self.command(f"exec xhost +si:localuser:{pwd.getpwuid(os.getuid()).pw_name} "
                         f"&& printenv DISPLAY > {path}")

        def written():
            with open(path) as f:
                return f.read().strip()
        display = wait_until("the compositor's X display", written)
        check(display.startswith(":"), f"sway offers no X display (Xwayland): {display!r}")
        return display

    # ---- the compositor ----------------------------------------------------------------------

    def command(self, text):
        _run(["swaymsg", text])

    def tree(self):
        result = subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True, text=True)
        if result.returncode != 0:
            return None
        import json

        return json.loads(result.stdout)

    def _windows(self):
        def walk(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from walk(child)

        tree = self.tree() or {}
        return [n for n in walk(tree) if n.get("pid")]

    def window_of(self, pid, title, other_than=None):
        for node in self._windows():
            if node["pid"] == pid and node.get("name") == title and node["id"] != other_than:
                return node["id"]
        return None

    def _node(self, wid):
        return next((n for n in self._windows() if n["id"] == wid), None)

    def window_visible(self, wid):
        node = self._node(wid)
        return bool(node and node.get("visible"))

    def active_window(self):
        return next((n["id"] for n in self._windows() if n.get("focused")), None)

    def window_origin(self, wid):
        """Where the window's own content starts on the screen."""
        node = self._node(wid)
        return (node["rect"]["x"] + node["window_rect"]["x"],
                node["rect"]["y"] + node["window_rect"]["y"])

    def client_area(self, wid):
        """Where the window's own content lies on the screen, as (left, top, width, height)."""
        node = self._node(wid)
        return (*self.window_origin(wid), node["window_rect"]["width"],
                node["window_rect"]["height"])

    # ---- input -------------------------------------------------------------------------------

    MODIFIERS = {"shift": "shift", "ctrl": "ctrl", "alt": "alt", "super": "logo"}

    def keys(self, names, delay):
        args = ["wtype"] + (["-d", str(delay)] if delay > 0 else [])
        for name in names:
            *mods, key = name.split("+")
            for mod in mods:
                args += ["-M", self.MODIFIERS[mod.lower()]]
            args += ["-k", key]
            for mod in reversed(mods):
                args += ["-m", self.MODIFIERS[mod.lower()]]
        _run(args)

    def type_text(self, text, delay):
        _run(["wtype"] + (["-d", str(delay)] if delay > 0 else []) + [text])

    def _pointer_says_ok(self):
        answer = self.pointer.stdout.readline().strip()
        if answer != "ok":
            raise RuntimeError(f"the virtual pointer failed: {answer!r}")

    def _pointer(self, command):
        self.pointer.stdin.write(command + "\n")
        self.pointer.stdin.flush()
        self._pointer_says_ok()

    def click_at(self, x, y, button=1):
        code = {1: 272, 2: 274, 3: 273}[button]  # BTN_LEFT, BTN_MIDDLE, BTN_RIGHT
        self._pointer(f"move {x} {y}")
        self._pointer(f"press {code}")
        self._pointer(f"release {code}")

    # ---- the desktop's own state -------------------------------------------------------------

    def set_clipboard(self, data):
        """Makes the clipboard hold data (bytes, UTF-8) as text, offered by wl-copy."""
        if isinstance(data, str):
            data = data.encode()
        proc = subprocess.Popen(["wl-copy", "--foreground", "--type", "text/plain;charset=utf-8"],
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        self.procs.append(proc)
        proc.stdin.write(data)
        proc.stdin.close()
        wait_equal("the clipboard", self.clipboard, data)

    def clipboard(self):
        result = subprocess.run(["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"],
                                capture_output=True, timeout=10)
        return result.stdout if result.returncode == 0 else None

    def screenshot(self, path, rect=None):
        args = ["grim"]
        if rect:
            x, y, w, h = rect
            args += ["-g", f"{x},{y} {w}x{h}"]
        _run(args + [path])

    def pixels(self, rect):
        x, y, w, h = rect
        ppm = _run(["grim", "-t", "ppm", "-g", f"{x},{y} {w}x{h}", "-"]).stdout
        # P6, width, height, maximum, then the RGB bytes.
        return ppm.split(b"\n", 3)[3]

    def program_env(self, **extra):
        # The sanitizer build's settings as for X: libxkbcommon reads the key map here too.
        env = x_program_env(**extra)
        env["QT_QPA_PLATFORM"] = "wayland"
        env.pop("DISPLAY", None)
        # What Qt's Wayland plugin leaves allocated at the end in libraries the program does not
        # call is not the program's (tests/sanitizer/wayland-leaks.supp).
        if "ASAN_OPTIONS" in env and "suppressions=" not in env.get("LSAN_OPTIONS", ""):
            supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sanitizer",
                                "wayland-leaks.supp")
            options = [o for o in env.get("LSAN_OPTIONS", "").split(":") if o]
            env["LSAN_OPTIONS"] = ":".join(options + [f"suppressions={os.path.normpath(supp)}"])
        return env


def run_table(title, table, make_program, only=None):
    """Runs each (name, function) of table as its own case on a program from make_program(),
    prints one line per case, and answers the number of failed cases."""
    failed = 0
    for name, case in table:
        if only and not re.search(only, name):
            continue
        started = time.monotonic()
        program = None
        try:
            program = make_program()
            case(program)
            if program.proc.poll() not in (None, 0):
                raise CaseFailure(f"the program ended with status {program.proc.returncode}:\n"
                                  + program.stderr())
            print(f"PASS  {title}: {name}  ({time.monotonic() - started:.1f} s)", flush=True)
        except Exception as error:
            failed += 1
            print(f"FAIL  {title}: {name}: {error}", flush=True)
            if not isinstance(error, CaseFailure):
                traceback.print_exc()
            if program is not None:
                err = program.stderr().strip()
                if err:
                    print("      program's error output:\n" + err, flush=True)
        finally:
            if program is not None:
                program.stop()
                sanitizer = [line for line in program.stderr().splitlines()
                             if "Sanitizer" in line or "runtime error" in line]
                if sanitizer:
                    failed += 1
                    print(f"FAIL  {title}: {name}: sanitizer report:\n" + program.stderr(),
                          flush=True)
    return failed
