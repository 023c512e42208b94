"""Runs the display tables: a table is a theme's rows, a row a name, a function of a running
program and what it needs of a desktop (desktops.NEEDS). Each row runs on a freshly started
program and prints one line: PASS or FAIL, or NOT RUN with the desktop's reason when the desktop
lacks what the row needs.

    display_test.py [--wayland] PROGRAM [TABLE ...] [--only REGEX]
    display_test.py [--wayland] --list      the tables CTest registers for that desktop
    display_test.py --rows                  every row of every table on each desktop
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import argparse
import os
import re
import sys
import time
import traceback

import desktops
import quendril
from waits import CaseFailure

SCREEN = (1280, 1024)
DESKTOPS = {"x": desktops.XDesktop, "wayland": desktops.WaylandDesktop}


class Row:
    """A row of a table: its name, the function that runs it on a program, and the names of
    what it needs of a desktop (desktops.NEEDS)."""

    def __init__(self, name, function, needs=()):
        unknown = [n for n in needs if n not in desktops.NEEDS]
        if unknown:
            raise KeyError(f"row {name!r} needs what no desktop declares: {', '.join(unknown)}")
        self.name = name
        self.function = function
        self.needs = tuple(needs)


class Table:
    """A table of rows run on each desktop in desktops (keys of DESKTOPS), on a screen of that
    size. env(desktop), when given, answers the program's environment on top of the desktop's;
    start(desktop, program, env), when given, answers the function that starts the program for
    each row."""

    def __init__(self, name, rows, desktops=("x", "wayland"), screen=SCREEN, env=None,
                 start=None):
        self.name = name
        self.rows = [r if isinstance(r, Row) else Row(*r) for r in rows]
        self.desktops = desktops
        self.screen = screen
        self.env = env
        self.start = start

    def starter(self, desktop, program):
        env = self.env(desktop) if self.env else {}
        if self.start:
            return self.start(desktop, program, env)
        return lambda: quendril.start(desktop, program, env=env)


class Counts:
    def __init__(self):
        self.passed = self.failed = self.not_run = 0

    def add(self, other):
        self.passed += other.passed
        self.failed += other.failed
        self.not_run += other.not_run

    def __str__(self):
        return f"{self.passed} passed, {self.failed} failed, {self.not_run} skipped"


def run_table(table, desktop, make_program, only=None):
    """Runs each row of table that desktop can run as its own case on a program from
    make_program(), prints one line per row, and answers the Counts."""
    counts = Counts()
    title = table.name
    for row in table.rows:
        if only and not re.search(only, row.name):
            continue
        lacking = desktop.lacks(row.needs)
        if lacking:
            counts.not_run += 1
            reasons = "; ".join(f"{need}: {reason}" for need, reason in lacking)
            print(f"NOT RUN  {title}: {row.name}: on {desktop.name}, {reasons}", flush=True)
            continue
        started = time.monotonic()
        program = None
        failed = False
        try:
            program = make_program()
            row.function(program)
            if program.proc.poll() not in (None, 0):
                raise CaseFailure(f"the program ended with status {program.proc.returncode}:\n"
                                  + program.stderr())
            print(f"PASS  {title}: {row.name}  ({time.monotonic() - started:.1f} s)", flush=True)
        except Exception as error:
            failed = True
            print(f"FAIL  {title}: {row.name}: {error}", flush=True)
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
                    failed = True
                    print(f"FAIL  {title}: {row.name}: sanitizer report:\n" + program.stderr(),
                          flush=True)
        if failed:
            counts.failed += 1
        else:
            counts.passed += 1
    return counts


def row_list(tables):
    """Every row of every table on each desktop that registers it: (desktop, table, "row" or
    "NOT RUN", name)."""
    listed = []
    for key, desktop_type in DESKTOPS.items():
        for table in tables.values():
            if key not in table.desktops:
                continue
            for row in table.rows:
                lacked = [n for n in row.needs if desktop_type.lacking(n) is not None]
                listed.append((desktop_type.name, table.name, "NOT RUN" if lacked else "row",
                               row.name))
    return listed


def main(tables, argv=None):
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?")
    parser.add_argument("tables", nargs="*", help=f"of {', '.join(tables)}")
    parser.add_argument("--only", help="run only the rows whose name matches")
    parser.add_argument("--wayland", action="store_true",
                        help="on a Wayland compositor (sway, headless) instead of X")
    parser.add_argument("--list", action="store_true",
                        help="print the tables CTest runs on the desktop, one a line, and end")
    parser.add_argument("--rows", action="store_true",
                        help="print every row of every table on each desktop, and end")
    args = parser.parse_args(argv)
    key = "wayland" if args.wayland else "x"
    if args.list:
        print("\n".join(name for name, t in tables.items() if key in t.desktops))
        return 0
    if args.rows:
        print("\n".join("\t".join(r) for r in row_list(tables)))
        return 0
    if not args.program:
        parser.error("the program to test is needed")
    unknown = [n for n in args.tables if n not in tables]
    if unknown:
        parser.error(f"no such table: {', '.join(unknown)}")
    program = os.path.abspath(args.program)
    chosen = [tables[n] for n in (args.tables or [n for n, t in tables.items()
                                                   if key in t.desktops])]
    sizes = list(dict.fromkeys(t.screen for t in chosen))
    if len(sizes) > 1:
        # A desktop for each screen size, each in a process of its own: the accessibility
        # library joins one bus a process, the first it finds.
        statuses = [desktops.run_alone(
            [sys.executable, os.path.abspath(sys.argv[0])] + (["--wayland"] if args.wayland else [])
            + [program] + [t.name for t in chosen if t.screen == size]
            + (["--only", args.only] if args.only else []), check=False) for size in sizes]
        return 1 if any(statuses) else 0
    counts = Counts()
    with DESKTOPS[key](*sizes[0]) as desktop:
        for table in chosen:
            counts.add(run_table(table, desktop, table.starter(desktop, program), args.only))
    print(counts, flush=True)
    return 1 if counts.failed else 0
