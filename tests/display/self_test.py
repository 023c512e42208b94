#!/usr/bin/python3
"""The display library's own rows, without a display: its waits (what they answer, what they say
when the state never comes), the runner's lines, and the filtering of rows by what a desktop has.

Usage: self_test.py

Prints one line a row and a closing count, and exits 1 if any failed.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import contextlib
import io
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktops  # noqa: E402
import runner  # noqa: E402
from tables import TABLES  # noqa: E402
from waits import CaseFailure, check, wait_equal, wait_until  # noqa: E402


def answers(values):
    """A probe that answers values one after the other (raising those that are exceptions), and
    counts its calls."""
    calls = []

    def probe():
        value = values[min(len(calls), len(values) - 1)]
        calls.append(value)
        if isinstance(value, Exception):
            raise value
        return value
    return probe, calls


def failure(fn):
    """The message of the CaseFailure fn() raises (None when it raises none)."""
    try:
        fn()
    except CaseFailure as error:
        return str(error)
    return None


def wait_answers_first_true_value():
    probe, calls = answers([0, "", None, "there"])
    check(wait_until("a state", probe) == "there", "wait_until did not answer the state")
    check(len(calls) == 4, f"the probe was asked {len(calls)} times, not 4")


def wait_goes_on_through_errors():
    probe, calls = answers([RuntimeError("the tree changed"), 7])
    check(wait_until("a state", probe) == 7, "an error in the probe ended the wait")


def wait_names_state_and_last_value():
    probe, _ = answers([None, 41])
    message = failure(lambda: wait_until("the answer", probe, timeout=-1))
    check(message == "timed out waiting for the answer; last seen: None", f"said {message!r}")
    probe, _ = answers([ValueError("gone")])
    message = failure(lambda: wait_until("the answer", probe, timeout=-1))
    check(message == "timed out waiting for the answer; last seen: ValueError('gone')",
          f"said {message!r}")


def wait_equal_names_expected_and_seen():
    probe, _ = answers(["12"])
    message = failure(lambda: wait_equal("row A", probe, "123", timeout=-1))
    check(message == "row A: expected '123', got '12'", f"said {message!r}")
    probe, _ = answers(["1", "12", "123"])
    check(failure(lambda: wait_equal("row A", probe, "123")) is None, "wait_equal failed")


class Process:
    def __init__(self, status=None):
        self.returncode = status

    def poll(self):
        return self.returncode


class Program:
    """A stand-in for quendril.Program: a process, its error output, and whether it was stopped."""

    def __init__(self, status=None, stderr=""):
        self.proc = Process(status)
        self.error_output = stderr
        self.stopped = False

    def stop(self):
        self.stopped = True

    def stderr(self):
        return self.error_output


def run(table, desktop_type, make_program=Program):
    """Runs table on a desktop of that type that is never started: its lines, its Counts, and
    the programs it made."""
    desktop = desktop_type()
    made = []

    def start():
        made.append(make_program())
        return made[-1]
    out = io.StringIO()
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            counts = runner.run_table(table, desktop, start)
    finally:
        shutil.rmtree(desktop.tmp, ignore_errors=True)
    return out.getvalue().splitlines(), counts, made


def row_lacking_a_need_is_not_run():
    ran = []
    table = runner.Table("t", [("minimises", lambda p: ran.append(p), ["minimise"]),
                               ("types", lambda p: ran.append(p))])
    lines, counts, made = run(table, desktops.WaylandDesktop)
    reason = desktops.WaylandDesktop.CAPABILITIES["minimise"]
    check(lines[0] == f"NOT RUN  t: minimises: on Wayland, minimise: {reason}",
          f"the row lacking a need printed {lines[0]!r}")
    check(lines[1].startswith("PASS  t: types  ("), f"the other row printed {lines[1]!r}")
    check(len(ran) == 1 and len(made) == 1, "a program was started for the row not run")
    check((counts.passed, counts.failed, counts.not_run) == (1, 0, 1), f"counted {counts}")
    lines, counts, _ = run(table, desktops.XDesktop)
    check((counts.passed, counts.not_run) == (2, 0), f"on X: counted {counts}: {lines}")


def failing_rows_say_why():
    def fails(p):
        check(False, "row A holds 12")

    table = runner.Table("t", [("fails", fails), ("ends the program", lambda p: None)])
    programs = iter([Program(), Program(status=3, stderr="it broke")])
    lines, counts, made = run(table, desktops.XDesktop, lambda: next(programs))
    check(lines[0] == "FAIL  t: fails: row A holds 12", f"the failing row printed {lines[0]!r}")
    check(lines[1].startswith("FAIL  t: ends the program: the program ended with status 3"),
          f"the row whose program ended printed {lines[1]!r}")
    check("it broke" in "\n".join(lines), "the program's error output was not shown")
    check(all(p.stopped for p in made), "a program was left running")
    check((counts.passed, counts.failed) == (0, 2), f"counted {counts}")
    check(str(counts) == "0 passed, 2 failed, 0 skipped", f"closed with {counts}")


def sanitizer_report_fails_row():
    table = runner.Table("t", [("passes", lambda p: None)])
    lines, counts, _ = run(table, desktops.XDesktop,
                           lambda: Program(stderr="==1==ERROR: AddressSanitizer: leak"))
    check(any(line.startswith("FAIL  t: passes: sanitizer report") for line in lines),
          f"printed {lines}")
    check(counts.failed == 1 and counts.passed == 0, f"counted {counts}")


def needs_are_declared():
    check(failure(lambda: check(False, "x")) == "x", "check() said something else")
    try:
        runner.Row("r", lambda p: None, ["flying"])
    except KeyError as error:
        check("flying" in str(error), f"the unknown need was not named: {error}")
    else:
        raise CaseFailure("a row needing what no desktop declares was taken")
    for desktop_type in runner.DESKTOPS.values():
        capabilities = desktop_type.CAPABILITIES
        check(set(capabilities) == set(desktops.NEEDS),
              f"{desktop_type.name} declares {sorted(capabilities)}, not every need")
        for need in capabilities:
            reason = desktop_type.lacking(need)
            check(reason is None or reason.strip(), f"{desktop_type.name} lacks {need} without "
                  "a reason")


def lacking_desktop_fails_with_reason():
    desktop = desktops.WaylandDesktop()
    try:
        for call in [lambda: desktop.minimise(1), lambda: desktop.key_down("0"),
                     lambda: desktop.set_layout("ru"), lambda: desktop.popup_windows(1)]:
            message = failure(call) or ""
            check(message.startswith("the Wayland desktop cannot do this"), f"said {message!r}")
    finally:
        shutil.rmtree(desktop.tmp, ignore_errors=True)


def tables_are_sound():
    for name, table in TABLES.items():
        check(table.name == name, f"table {table.name} listed as {name}")
        names = [r.name for r in table.rows]
        check(len(set(names)) == len(names), f"table {name} names a row twice")
        check(table.desktops and all(d in runner.DESKTOPS for d in table.desktops),
              f"table {name} runs on {table.desktops}")
        for key in table.desktops:
            desktop_type = runner.DESKTOPS[key]
            # What depends on the machine's installed software may be there: only what the
            # desktop can never do counts against a table here.
            never = [n for n, r in desktop_type.CAPABILITIES.items() if r and not callable(r)]
            check(any(not set(r.needs) & set(never) for r in table.rows),
                  f"table {name} is registered on {desktop_type.name}, where none of its rows run")


def screen_reader_log_read_as_said():
    """Orca's debug log as Orca 43 and Orca 48 write it: an utterance on one line, with or without
    its voice and settings; one with quotes in it; and a line of a text said with its line end,
    which the log carries over to an indented line of its own."""
    log = ("10:00:01.1 - SPEECH OUTPUT: 'Quendril frame'\n"
           "10:00:01.2 - SPEECH OUTPUT: ''12a' is not a valid integer value.' voice=system\n"
           "10:00:01.3 - SPEECH OUTPUT: 'blank.' {'established': False}\n"
           "10:00:01.4 - SPEECH OUTPUT: '(Priem) factoren zijn de bouwstenen van getallen.\n"
           "                  ' {'established': False}\n"
           "10:00:01.5 - FOCUS MANAGER: Locus of focus is [text: 'Help / Info']\n")
    reader = desktops.ScreenReader.__new__(desktops.ScreenReader)
    with tempfile.NamedTemporaryFile("w", suffix=".out") as out:
        out.write(log)
        out.flush()
        reader.log = out.name
        said = reader.spoken()
    check(said == ["Quendril frame", "'12a' is not a valid integer value.", "blank.",
                   "(Priem) factoren zijn de bouwstenen van getallen."], f"read as said: {said}")


ROWS = [
    ("a wait answers the first true value its probe gives", wait_answers_first_true_value),
    ("a wait goes on through the probe's errors", wait_goes_on_through_errors),
    ("a wait that ends names the state and the last value seen", wait_names_state_and_last_value),
    ("wait_equal names what was expected and what was seen", wait_equal_names_expected_and_seen),
    ("a row that needs what a desktop lacks is not run, with the desktop's reason",
     row_lacking_a_need_is_not_run),
    ("a failing row says why, and every program is stopped", failing_rows_say_why),
    ("a sanitizer report fails the row", sanitizer_report_fails_row),
    ("every need is declared by every desktop, each lack with its reason", needs_are_declared),
    ("what a desktop lacks fails with its reason when called all the same",
     lacking_desktop_fails_with_reason),
    ("every table names its rows once and runs some of them on each of its desktops",
     tables_are_sound),
    ("the screen reader's log is read as what it said, an utterance over several lines included",
     screen_reader_log_read_as_said),
]


def main():
    failed = 0
    for name, row in ROWS:
        try:
            row()
            print(f"PASS  self-test: {name}", flush=True)
        except Exception as error:
            failed += 1
            print(f"FAIL  self-test: {name}: {error!r}", flush=True)
    print(f"{len(ROWS) - failed} passed, {failed} failed", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
