"""Display rows: the program read through the accessibility bus as a screen reader reads it: rows
A, B and D filled through the entry fields' editable text, "fact/ggd" pressed through its action,
and what the bus reports: the names of the frames, fields, buttons and link, the strips, the result
frame, the result and the status line announced during the run, and what they read after it. A run
over four 18-digit primes must announce each row's "processing" status while it runs."""
# SPDX-License-Identifier: GPL-3.0-or-later

import atspi
import quendril as qd
from runner import Table
from waits import check, wait_equal, wait_until

STRIP = "ontbinding van rij "  # how a strip's description starts, its row's letter next
STATUS = "statusregel"  # the status line's description
LONG_PRIMES = ["999999999999999989", "999999999999999967", "999999999999999877",
               "999999999999999863"]
# The longest the four long primes may take on a busy machine; the wait ends as soon as they are
# done.
LONG_RUN_TIMEOUT = 180


# Roles are compared as the bus's constants: their names differ between at-spi2-core versions
# ("push button" in 2.46, "button" in 2.56). The module is there once the desktop is up.
def grouping():
    return qd.pyatspi.ROLE_PANEL  # a frame with a caption (a grouping inside Qt)


def text():
    return qd.pyatspi.ROLE_TEXT


def button():
    return qd.pyatspi.ROLE_PUSH_BUTTON


def label():
    return qd.pyatspi.ROLE_LABEL


def link():
    return qd.pyatspi.ROLE_LINK


def set_rows(p, texts):
    """Sets rows A to D through the fields' editable text, and waits until they hold it."""
    for letter, value in zip("ABCD", texts):
        field = p.find_named("getal " + letter, text())
        check(field is not None, f"no entry field 'getal {letter}'")
        field.queryEditableText().setTextContents(value)
    wait_equal("rows A to D", p.entry_texts, list(texts))


def press(p, name):
    """Presses a button through its action, as a screen reader does."""
    action = p.button(name).queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "Press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def strips(p):
    """The four strips in row order: the labels whose description names their row."""
    found = {}
    for node in p.find_all(label()):
        description = node.description or ""
        if description.startswith(STRIP):
            found[description[len(STRIP)]] = node
    return [found.get(letter) for letter in "ABCD"]


def status_lines(p):
    """What every label described as the status line reads (there is one)."""
    return [node.name for node in p.find_all(label()) if node.description == STATUS]


def result(p, caption):
    """What the labels in the result frame captioned caption read; None while there is no such
    frame."""
    frame = p.find_named(caption, grouping())
    return None if frame is None else [node.name for node in p.find_all(label(), frame)]


def controls_have_names(p):
    """The frames by their captions, the entry fields and the reset buttons by their names."""
    for role, name in [(grouping(), "getallen"), (grouping(), "ggd"), (grouping(), "knoppen"),
                       (text(), "getal A"), (text(), "getal D"),
                       (button(), "wis rij A"), (button(), "fact/ggd"),
                       (link(), "Quendril website")]:
        check(p.find_named(name, role) is not None, f"{role} {name!r} is not there")


def worked_example(p):
    """360, 84 and 1260 in rows A, B and D: what is announced during the run, and what the
    controls read after it."""
    with atspi.NameChanges() as heard:
        set_rows(p, ["360", "84", "", "1260"])
        press(p, "fact/ggd")
        wanted = ["2^3 \u00b7 3^2 \u00b7 5", "gcd(A,B,D)", "12", "OK"]
        wait_equal("names announced during the run, not yet heard",
                   lambda: [w for w in wanted if w not in [n for _, _, n in heard.heard()]], [])
        wait_equal("result read after the run", lambda: result(p, "gcd(A,B,D)"), ["12"])
        wait_equal("status line read after the run", lambda: status_lines(p), ["OK"])
        wait_equal("strips read after the run", lambda: [s.name if s else None for s in strips(p)],
                   ["2^3 \u00b7 3^2 \u00b7 5", "2^2 \u00b7 3 \u00b7 7", "",
                    "2^2 \u00b7 3^2 \u00b7 5 \u00b7 7"])
        wait_equal("strip A's description", lambda: strips(p)[0].description,
                   "ontbinding van rij A: 2 tot de macht 3, maal 3 tot de macht 2, maal 5")


def progress_of_long_runs(p):
    """Four long primes: each row's progress is announced while the command runs."""
    with atspi.NameChanges() as heard:
        set_rows(p, LONG_PRIMES)
        press(p, "fact/ggd")

        def status_heard():
            return [name for _, description, name in heard.heard() if description == STATUS]

        # The status line's last announcement is OK once the run is over and everything it
        # announced has been heard.
        wait_equal("the status line's last announcement", lambda: status_heard()[-1:], ["OK"],
                   LONG_RUN_TIMEOUT)
        status = status_heard()
        check(len(status) >= 5,
              f"status line changes announced (four rows and OK): only {status!r}")
        check(any(n.startswith("processing  ") for n in status),
              f"no progress read during the run: {status!r}")
        wait_equal("strips announced with their prime, not yet heard", lambda: [
            prime for prime in LONG_PRIMES
            if prime not in {n for _, d, n in heard.heard() if d.startswith(STRIP)}], [])
        wait_until("the result frame after the second run",
                   lambda: p.find_named("gcd(A,B,C,D)", grouping()))


TABLES = [Table("atspi", [
    ("the frames, fields, buttons and link are there by their names", controls_have_names),
    ("the worked example is announced and read after the run", worked_example),
    ("each row's progress is announced during a long run", progress_of_long_runs),
], desktops=("x",), screen=(1280, 800))]
