"""The desktops the program runs on in the display tests, and the only module that starts a
process: the X desktop (Xvfb, a session bus with the accessibility bus on it, the openbox window
manager) and the Wayland desktop (the sway compositor, headless, with the same buses). A desktop
owns what a user reaches through the window system: input (keys, typing, clicks, the pointer),
windows (which are there, shown, active, where their content lies), the clipboard and the screen's
pixels; and it starts the program, and anything else a row runs beside it, on itself.

What one desktop can do and the other cannot is declared, not guessed: CAPABILITIES names each
thing a row may need of a desktop, with None where the desktop has it and the reason where it does
not. The runner leaves out a row whose needs a desktop lacks, with that reason; a method of a
thing a desktop lacks fails with the same reason should it be called all the same.

Use a desktop as a context manager: it stops everything it started when left.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import ctypes
import functools
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from waits import DEFAULT_TIMEOUT, CaseFailure, check, wait_equal, wait_until

# What a row may need of a desktop, and what it means.
NEEDS = {
    "minimise": "windows can be minimised and brought back",
    "keyboard layouts": "the keyboard layout (and its XKB options) can be switched",
    "popup windows": "a popup menu is a window of the window system's, whose place can be read",
    "key repeat": "a key can be held down, and the window system repeats it",
    "activation": "the program can hand the keyboard to one of its windows, and a pager or a "
                  "click on a title bar can activate a window",
    "window frames": "the window manager frames windows and says how wide the frame is",
    "window classes": "a window carries the class a desktop matches to the menu entry",
    "refused activation": "the window system may refuse the program's asking for the keyboard "
                          "for one of its windows",
    "key map per keyboard": "each keyboard brings a key map of its own",
    "screen reader": "the screen reader (Orca) runs beside the program and reads it",
}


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


def run_alone(args, check=True):
    """Runs a command of the tests' own in a process of its own, to its end, and answers its exit
    status (with check, failing should it fail): a desktop for each such process, as the
    accessibility library joins one bus a process, the first it finds."""
    return subprocess.run(args, check=check).returncode


class Desktop:
    """What both desktops share: a folder of their own, the processes they started, the session
    bus with the accessibility bus, and the program's start. The window system is a subclass's."""

    name = None
    wayland = False
    # Each of NEEDS: None where the desktop has it, otherwise why it does not.
    CAPABILITIES = {}

    def __init__(self, width=1280, height=1024):
        self.size = (width, height)
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="quendril-display-")
        self.display = None

    # ---- what it can do ----------------------------------------------------------------------

    @classmethod
    def lacking(cls, need):
        """Why this kind of desktop lacks need, or None when it has it. A capability that depends
        on what the machine has installed is declared as a function answering the same, asked
        only when a row needs it."""
        reason = cls.CAPABILITIES[need]
        return reason() if callable(reason) else reason

    def lacks(self, needs):
        """Of needs (names in NEEDS), those this desktop lacks, each as (need, reason)."""
        unknown = [n for n in needs if n not in NEEDS]
        if unknown:
            raise KeyError(f"no such need of a desktop: {', '.join(unknown)}")
        return [(n, self.lacking(n)) for n in needs if self.lacking(n) is not None]

    def cannot(self, need):
        """Fails the row that asked for what this desktop lacks, with the reason."""
        raise CaseFailure(f"the {self.name} desktop cannot do this ({need}): "
                          f"{self.lacking(need)}")

    # ---- start and stop ----------------------------------------------------------------------

    def __enter__(self):
        try:
            self._start_display()
            self._start_bus()
            self._start_window_manager()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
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
        import pyatspi

        wait_until("the accessibility registry",
                   lambda: pyatspi.Registry.getDesktop(0).childCount >= 0, 60)

    # ---- programs on it ----------------------------------------------------------------------

    def launch(self, args, env, stderr_path):
        """Starts a program on this desktop with the environment program_env gives and env on
        top, its error output to stderr_path; it is stopped with the desktop at the latest."""
        full_env = self.program_env()
        full_env.update(env)
        with open(stderr_path, "w") as err:
            proc = subprocess.Popen(args, env=full_env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=err,
                                    preexec_fn=_die_with_parent)
        self.procs.append(proc)
        return proc

    def run(self, args):
        """Runs a command on this desktop to its end, and answers its exit status."""
        return subprocess.run(args, env=self.program_env()).returncode

    @staticmethod
    def end(proc):
        """Ends a process this desktop started."""
        _end(proc)

    # ---- what a desktop may lack -------------------------------------------------------------

    def set_layout(self, layout, *options):
        self.cannot("keyboard layouts")

    def set_key_repeat(self, delay_ms, per_second):
        self.cannot("key repeat")

    def key_down(self, name):
        self.cannot("key repeat")

    def key_up(self, name):
        self.cannot("key repeat")

    def minimise(self, wid):
        self.cannot("minimise")

    def is_minimised(self, wid):
        self.cannot("minimise")

    def frame(self, wid):
        self.cannot("window frames")

    def window_class(self, wid):
        self.cannot("window classes")

    def popup_windows(self, pid):
        self.cannot("popup windows")

    def activate_as_pager(self, wid):
        self.cannot("activation")


class XDesktop(Desktop):
    """An X server (Xvfb) with the buses and a window manager (openbox). Keys and clicks go in as
    real X input through the XTest extension (xdotool); windows are read from the X server and the
    window manager's hints (xdotool, xwininfo, xprop), the clipboard through xclip, pixels through
    ImageMagick's import. Programs run on Qt's X platform."""

    name = "X"
    window_size_slack = 0
    CAPABILITIES = {
        "minimise": None,
        "keyboard layouts": None,
        "popup windows": None,
        "key repeat": None,
        "activation": None,
        "window frames": None,
        "window classes": None,
        "refused activation": "the window manager (openbox) grants the program's asking for the "
                              "keyboard for its help window; the row's X form checks that",
        "key map per keyboard": "an X server has one key map for every keyboard: no key map "
                                "changes between one key and the next",
        "screen reader": None,
    }

    # ---- start -------------------------------------------------------------------------------

    def _start_display(self):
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

    def _start_window_manager(self):
        """Starts the window manager: openbox, or the command in QUENDRIL_WM (any manager that
        follows the desktop window-manager hints: it must answer _NET_ACTIVE_WINDOW and
        _NET_CLOSE_WINDOW requests)."""
        command = os.environ.get("QUENDRIL_WM", "openbox --sm-disable").split()
        self._spawn(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("the window manager", lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
            text=True).stdout, 10)

    def x_display(self):
        return self.display

    def program_env(self, **extra):
        return x_program_env(**extra)

    # ---- input -------------------------------------------------------------------------------

    # Keys as xdotool names them (X key symbol names, chords joined by "+").
    def keys(self, *names, delay=20):
        """Presses and releases each key (or chord like "alt+h") in turn."""
        _run(["xdotool", "key", "--delay", str(delay), *names])

    def type_text(self, text, delay=40):
        _run(["xdotool", "type", "--delay", str(delay), text])

    def key_down(self, name):
        _run(["xdotool", "keydown", name])

    def key_up(self, name):
        _run(["xdotool", "keyup", name])

    def set_key_repeat(self, delay_ms, per_second):
        _run(["xset", "r", "rate", str(delay_ms), str(per_second)])

    def move_pointer(self, x, y):
        _run(["xdotool", "mousemove", str(x), str(y)])

    def click_at(self, x, y, button=1):
        _run(["xdotool", "mousemove", str(x), str(y), "click", str(button)])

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

    # ---- windows -----------------------------------------------------------------------------

    def window_of(self, pid, title, other_than=None):
        """Process pid's top-level X window with that exact title, other than other_than, a shown
        one before one that is not."""
        result = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid),
                                 "--name", "^" + re.escape(title) + "$"],
                                capture_output=True, text=True)
        ids = [int(w) for w in result.stdout.split() if int(w) != other_than]
        for wid in ids:
            if self.window_visible(wid):
                return wid
        return ids[0] if ids else None

    def window_visible(self, wid):
        out = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True).stdout
        return "IsViewable" in out

    def active_window(self):
        result = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True)
        return int(result.stdout) if result.returncode == 0 else None

    def client_area(self, wid):
        """Where X window wid's own content lies on the screen, as (left, top, width, height)."""
        info = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True, text=True,
                              check=True).stdout

        def field(name):
            return int(re.search(rf"{name}:\s*(-?\d+)", info).group(1))

        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                field("Height"))

    def client_offset(self, where):
        """How far the screen is from where a client believes its window to be, (dx, dy); where()
        answers (the window, the left and top the client believes). An X client knows where its
        windows are."""
        return (0, 0)

    def frame(self, wid):
        """The outer frame of X window wid on the screen, as (left, top, width, height): its
        client area grown by the frame extents the window manager gives it."""
        x, y, width, height = self.client_area(wid)
        extents = subprocess.run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"],
                                 capture_output=True, text=True).stdout
        numbers = [int(n) for n in re.findall(r"-?\d+", extents.partition("=")[2])]
        left, right, top, bottom = numbers if len(numbers) == 4 else (0, 0, 0, 0)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def popup_windows(self, pid):
        """Process pid's X windows on screen that the window manager does not frame (its popup
        menus), by id."""
        result = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid)],
                                capture_output=True, text=True)
        found = []
        for wid in (int(w) for w in result.stdout.split()):
            out = subprocess.run(["xwininfo", "-id", str(wid)], capture_output=True,
                                 text=True).stdout
            if "IsViewable" in out and re.search(r"Override Redirect State:\s*yes", out):
                found.append(wid)
        return found

    def window_class(self, wid):
        """The window's WM_CLASS as (instance, class)."""
        out = subprocess.run(["xprop", "-id", str(wid), "WM_CLASS"], capture_output=True,
                             text=True).stdout
        return tuple(re.findall(r'"([^"]*)"', out))

    def is_minimised(self, wid):
        out = subprocess.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], capture_output=True,
                             text=True).stdout
        return "_NET_WM_STATE_HIDDEN" in out

    def minimise(self, wid):
        _run(["xdotool", "windowminimize", str(wid)])

    def request_close(self, wid):
        """Asks the window manager to close wid, as its title bar's close button does."""
        _run(["wmctrl", "-i", "-c", hex(wid)])

    def activate(self, wid):
        """Asks the window manager to activate wid (restoring it if minimised), as a task bar
        does."""
        _run(["xdotool", "windowactivate", str(wid)])

    def activate_as_pager(self, wid):
        """Asks the window manager to activate wid as a pager does (wmctrl)."""
        _run(["wmctrl", "-i", "-a", hex(wid)])

    # ---- the clipboard and the screen --------------------------------------------------------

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


# Why the Wayland desktop lacks what it lacks.
LAYOUT = ("wtype's virtual keyboard brings a key map of its own, holding only the symbols it "
          "types: there is no layout behind a Cyrillic or Hebrew letter to switch from")
ACTIVATION = ("a Wayland client cannot take the keyboard for one of its windows: it may only ask "
              "(xdg-activation), and sway (1.7 and 1.10) grants no such request from this "
              "program; the row's Wayland form checks what holds instead")


class WaylandDesktop(Desktop):
    """A Wayland desktop: the sway compositor headless (no screen or input device needed), with
    the session bus and the accessibility bus as on X. Keys go in through wtype's virtual
    keyboard, the pointer is a virtual pointer (wayland_pointer.py), windows and focus are read
    from the compositor's tree, the clipboard through wl-copy and wl-paste, screen pixels through
    grim. The program runs as a native Wayland client (Qt's wayland platform)."""

    name = "Wayland"
    wayland = True
    # A Wayland compositor sizes a window as it lays out its screen, to a size the scale need not
    # divide: the program then takes the nearest size in its own pixels, up to a pixel off.
    window_size_slack = 1
    CAPABILITIES = {
        "minimise": "sway has no minimised windows (it ignores xdg-toplevel's set_minimized)",
        "keyboard layouts": LAYOUT,
        "popup windows": "a Wayland popup menu is no window of the compositor's: where it lies on "
                         "the screen cannot be read, only what the program believes",
        "key repeat": "a Wayland client repeats a held key itself, and wtype holds no key between "
                      "calls",
        "activation": ACTIVATION,
        "window frames": "sway draws no frame a client could read the extents of",
        "window classes": "a Wayland window carries an application id, not an X window class",
        "refused activation": None,
        "key map per keyboard": None,
        "screen reader": lambda: orca_beside_wayland(),
    }

    # ---- start -------------------------------------------------------------------------------

    def _start_display(self):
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

    # ---- the compositor ----------------------------------------------------------------------

    def command(self, text):
        _run(["swaymsg", text])

    def tree(self):
        result = subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True, text=True)
        if result.returncode != 0:
            return None
        return json.loads(result.stdout)

    def _windows(self):
        def walk(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from walk(child)

        tree = self.tree() or {}
        return [n for n in walk(tree) if n.get("pid")]

    def _node(self, wid):
        return next((n for n in self._windows() if n["id"] == wid), None)

    # ---- input -------------------------------------------------------------------------------

    MODIFIERS = {"shift": "shift", "ctrl": "ctrl", "alt": "alt", "super": "logo"}

    def keys(self, *names, delay=20):
        """Presses and releases each key (or chord like "alt+h") in turn; wtype takes the X key
        symbol names xdotool takes."""
        args = ["wtype"] + (["-d", str(delay)] if delay > 0 else [])
        for name in names:
            *mods, key = name.split("+")
            for mod in mods:
                args += ["-M", self.MODIFIERS[mod.lower()]]
            args += ["-k", key]
            for mod in reversed(mods):
                args += ["-m", self.MODIFIERS[mod.lower()]]
        _run(args)

    def type_text(self, text, delay=40):
        _run(["wtype"] + (["-d", str(delay)] if delay > 0 else []) + [text])

    def _pointer_says_ok(self):
        answer = self.pointer.stdout.readline().strip()
        if answer != "ok":
            raise RuntimeError(f"the virtual pointer failed: {answer!r}")

    def _pointer(self, command):
        self.pointer.stdin.write(command + "\n")
        self.pointer.stdin.flush()
        self._pointer_says_ok()

    def move_pointer(self, x, y):
        self._pointer(f"move {x} {y}")

    def click_at(self, x, y, button=1):
        code = {1: 272, 2: 274, 3: 273}[button]  # BTN_LEFT, BTN_MIDDLE, BTN_RIGHT
        self._pointer(f"move {x} {y}")
        self._pointer(f"press {code}")
        self._pointer(f"release {code}")

    # ---- windows -----------------------------------------------------------------------------

    def window_of(self, pid, title, other_than=None):
        """Process pid's top-level window with that exact title, other than other_than: the
        compositor's id of it."""
        for node in self._windows():
            if node["pid"] == pid and node.get("name") == title and node["id"] != other_than:
                return node["id"]
        return None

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

    def client_offset(self, where):
        """How far the screen is from where a client believes its window to be, (dx, dy); where()
        answers (the window, the left and top the client believes). A Wayland client never
        learns where its windows are: the compositor says where the window really is."""
        wid, left, top = where()
        x, y = self.window_origin(wid)
        return (x - left, y - top)

    def request_close(self, wid):
        """Asks the compositor to close wid, as a title bar's close button does."""
        self.command(f"[con_id={wid}] kill")

    def activate(self, wid):
        """Asks the compositor to focus wid, as a task bar does."""
        self.command(f"[con_id={wid}] focus")

    # ---- the clipboard and the screen --------------------------------------------------------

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


# ---- a screen reader beside the program ------------------------------------------------------

@functools.cache
def orca_major_version():
    """The major version of the installed Orca, from "orca --version" ("43.1", or "Orca version
    48.1, AT-SPI2 version: 2.56.2"); None when no Orca is installed."""
    try:
        said = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    except FileNotFoundError:
        return None
    found = re.search(r"(\d+)\.\d", said)
    if not found:
        raise RuntimeError(f"orca --version said {said!r}, with no version in it")
    return int(found.group(1))


def orca_beside_wayland():
    """Why the installed Orca cannot read a program on the Wayland desktop, or None."""
    version = orca_major_version()
    if version is not None and version >= 48:
        return (f"Orca {version} beside sway ends with a segmentation fault in its own key "
                "handling (under map_keysym_modifier) as a window comes back to the front, and "
                "run without the Wayland display it hears no key and says no cursor move")
    return None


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
    # What is said may run over several lines: Orca 48 says a line of a text with its line end,
    # and the log indents what follows it.
    SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S*)?(?:[ \t]*\{[^\n]*\})?[ \t]*$",
                        re.M | re.S)

    def spoken(self):
        """Everything Orca said so far, one utterance an item."""
        try:
            with open(self.log, errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        return [" ".join(m.group(1).split()) for m in self.SPOKEN.finditer(text)]

    def mark(self):
        """Forgets what was said so far: since_mark() answers only what comes after."""
        self._mark = len(self.spoken())

    def since_mark(self):
        return self.spoken()[self._mark:]
