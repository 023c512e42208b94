#!/usr/bin/env python3
"""Reads the running program through the accessibility bus, as a screen reader does.

Usage: read_window.py PROGRAM. Run inside a display and a D-Bus session with the accessibility bus
up (atspi_check.sh does this). Starts PROGRAM, fills rows A, B and D through the entry fields'
editable text, presses "fact/ggd" through its action, and then checks what the bus reports: the
names the strips, the result frame, the result and the status line announced during the run, and
what they read after it. A second run over four 18-digit primes must announce each row's
"processing" status while it runs. Prints every check and exits 1 if any failed.
"""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
GROUPING = "panel"  # what the bus calls a frame with a caption (a grouping inside Qt)
failures = []
# (role, description, name) of every object whose name the program announced as changed. The
# name is read when the event is handled, which may be a little after the change: a fast run may
# already have moved on, so the checks ask for what must have been heard, not for every step.
announced = []


def check(what, seen, expected):
    ok = seen == expected
    print("%s %s: %r%s" % ("ok  " if ok else "FAIL", what, seen, "" if ok else " (expected %r)" % (expected,)))
    if not ok:
        failures.append(what)


def on_name_change(event):
    try:
        source = event.source
        announced.append((source.getRoleName(), source.description or "", source.name))
    except Exception:  # the object may be gone already
        pass


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "Quendril":
            return app
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(app, role, name):
    for node in walk(app):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def find_all(app, role):
    return [node for node in walk(app) if node.getRoleName() == role]


def set_rows(app, texts):
    for letter, text in zip("ABCD", texts):
        field = find(app, "text", "getal " + letter)
        field.queryEditableText().setTextContents(text)


def press(app, name):
    button = find(app, "push button", name)
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "Press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def strips(app):
    """The four strips in row order: the static-text nodes whose description names their row."""
    found = {}
    for node in find_all(app, "label"):
        description = node.description or ""
        if description.startswith("ontbinding van rij "):
            found[description[len("ontbinding van rij ")]] = node
    return [found.get(letter) for letter in "ABCD"]


def status_line(app):
    for node in find_all(app, "label"):
        if node.description == "statusregel":
            return node.name
    return None


def steps():
    app = find_app()
    if app is None:
        yield "the program did not appear on the accessibility bus"
        return
    # The frames by their captions, the entry fields and the reset buttons by their names.
    for role, name in [(GROUPING, "getallen"), (GROUPING, "ggd"), (GROUPING, "knoppen"),
                       ("text", "getal A"), ("text", "getal D"),
                       ("push button", "wis rij A"), ("push button", "fact/ggd"),
                       ("link", "Quendril website")]:
        check("%s %r is there" % (role, name), find(app, role, name) is not None, True)

    # The worked example.
    del announced[:]
    set_rows(app, ["360", "84", "", "1260"])
    press(app, "fact/ggd")
    for _ in range(10):
        yield None  # let the announcements arrive
        if status_line(app) == "OK":
            break
    yield None
    names = [name for _, _, name in announced]
    for expected in ["2^3 \u00b7 3^2 \u00b7 5", "gcd(A,B,D)", "12", "OK"]:
        check("announced during the run: %r" % expected, expected in names, True)
    frame = find(app, GROUPING, "gcd(A,B,D)")
    check("result frame read after the run", frame is not None, True)
    result = [n for n in find_all(frame, "label")] if frame is not None else []
    check("result read after the run", [n.name for n in result], ["12"])
    status = [n for n in find_all(app, "label") if n.description == "statusregel"]
    check("status line read after the run", [n.name for n in status], ["OK"])
    row_strips = strips(app)
    check("strips read after the run", [s.name if s else None for s in row_strips],
          ["2^3 \u00b7 3^2 \u00b7 5", "2^2 \u00b7 3 \u00b7 7", "", "2^2 \u00b7 3^2 \u00b7 5 \u00b7 7"])
    if row_strips[0] is not None:
        check("strip A's description", row_strips[0].description,
              "ontbinding van rij A: 2 tot de macht 3, maal 3 tot de macht 2, maal 5")

    # Four long primes: each row's progress is announced while the command runs.
    del announced[:]
    set_rows(app, ["999999999999999989", "999999999999999967", "999999999999999877",
                   "999999999999999863"])
    press(app, "fact/ggd")
    for _ in range(40):
        yield None
        if status_line(app) == "OK":
            break
    yield None  # the last announcements
    status = [name for _, description, name in announced if description == "statusregel"]
    check("status line changes announced (four rows and OK)", len(status) >= 5, True)
    check("progress read during the run", any(n.startswith("processing  ") for n in status), True)
    check("status line's last announcement", status[-1:], ["OK"])
    strip_names = set(name for _, description, name in announced
                      if description.startswith("ontbinding van rij "))
    for prime in ["999999999999999989", "999999999999999967", "999999999999999877",
                  "999999999999999863"]:
        check("strip announced %s" % prime, prime in strip_names, True)
    check("result frame after the second run", find(app, GROUPING, "gcd(A,B,C,D)") is not None, True)


def main():
    procs = [subprocess.Popen([PROGRAM])]
    pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
    runner = [None]

    def tick():
        if runner[0] is None and procs[-1].poll() is not None:
            # The program ended before it was read. Once, a fresh start is allowed: the check runs
            # beside other tests that start X servers of their own.
            if len(procs) > 1:
                failures.append("the program ended with status %d" % procs[-1].returncode)
                print("FAIL " + failures[-1])
                pyatspi.Registry.stop()
                return False
            procs.append(subprocess.Popen([PROGRAM]))
            return True
        if runner[0] is None:
            # The program joins the bus before its window is built: wait for the entry fields.
            app = find_app()
            if app is None or find(app, "text", "getal A") is None:
                return True
            runner[0] = steps()
        try:
            message = next(runner[0])
            if message:
                failures.append(message)
                print("FAIL " + message)
                pyatspi.Registry.stop()
                return False
            return True
        except StopIteration:
            pyatspi.Registry.stop()
            return False
        except Exception as error:  # a control missing from the bus, or the bus failing
            failures.append(repr(error))
            print("FAIL %r" % (error,))
            pyatspi.Registry.stop()
            return False

    def give_up():
        failures.append("timed out")
        print("FAIL timed out")
        pyatspi.Registry.stop()
        return False

    GLib.timeout_add(700, tick)
    GLib.timeout_add_seconds(60, give_up)
    pyatspi.Registry.start()
    procs[-1].terminate()
    procs[-1].wait(timeout=10)
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed")


main()
