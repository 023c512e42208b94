#!/usr/bin/python3
"""The program's command line without a display: without one it says so in one line and ends with
status 1 (the line carries the reason Qt's display plugin gave, or names the plugin that was not
found), and --help and --version answer without a display and without a window.

Usage: no_display_check.py PROGRAM [--version VERSION]

Prints one line a case and a closing count, and exits 1 if any failed.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def command_line_cases(version):
    """(name, arguments, where stdout goes, status, what stdout starts with, stderr lines)."""
    version = f"{version}\n" if version else ""
    return [
        ("--help", ["--help"], None, 0, "Usage: quendril ", 0),
        ("--version", ["--version"], None, 0, f"quendril {version}", 0),
        ("--version after a Qt option", ["-platform", "xcb", "--version"], None, 0,
         f"quendril {version}", 0),
        ("the first of --help and --version answers", ["--version", "--help"], None, 0,
         f"quendril {version}", 0),
        ("--help to a full disk fails", ["--help"], "/dev/full", 1, "", 1),
    ]


# The cases without a display: (name, DISPLAY or None, options, what the line holds; "!x": what
# it must not hold).
NO_DISPLAY = [
    ("no DISPLAY", None, [], ["display", "is DISPLAY set?"]),
    ("a DISPLAY nobody serves", ":1023", [],
     ["could not connect to display :1023"]),
    # The display is not at fault: the line names the plugin that was not found, and the
    # ones there are.
    ("a display plugin that does not exist, DISPLAY set", ":1023",
     ["-platform", "nonexistent"], ['"nonexistent"', "xcb", "!DISPLAY"]),
    ("a display plugin that does not exist, no DISPLAY", None,
     ["-platform", "nonexistent"], ['"nonexistent"', "!set?"]),
    # Wayland's plugin found no compositor: the question names its variable. (Its own
    # folder keeps it from finding a compositor another test started.)
    ("Wayland asked, no WAYLAND_DISPLAY", None, ["-platform", "wayland"],
     ["is WAYLAND_DISPLAY set?", "!is DISPLAY set?"]),
]


def no_display(program, version):
    """Without a display the program says so in one line and ends with status 1; where Qt's
    display plugin gave a reason, the line carries it (the display it could not reach), and a
    plugin that could not be found is named as what failed. --help and --version answer
    without a display and without a window."""
    failed = 0
    base_env = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for name, display, options, expected in NO_DISPLAY:
        runtime = tempfile.mkdtemp(prefix="quendril-runtime-")
        os.chmod(runtime, 0o700)
        env = dict(base_env, XDG_RUNTIME_DIR=runtime, **({"DISPLAY": display} if display else {}))
        result = subprocess.run([program, *options], env=env, capture_output=True, text=True,
                                timeout=60)
        shutil.rmtree(runtime, ignore_errors=True)
        lines = result.stderr.strip().splitlines()
        ok = (result.returncode == 1 and len(lines) == 1
              and lines[0].startswith("quendril: cannot open a graphical display")
              and all((e[1:] not in lines[0]) if e.startswith("!") else (e in lines[0])
                      for e in expected))
        print(f"{'PASS' if ok else 'FAIL'}  no display: fault 9: {name}: exits 1 with one line"
              + ("" if ok else f"; got status {result.returncode} and {result.stderr!r}"),
              flush=True)
        failed += not ok
    for name, args, out_path, status, starts, error_lines in command_line_cases(version):
        with open(out_path or os.devnull, "w") as out_file:
            result = subprocess.run([program, *args], env=base_env, text=True, timeout=60,
                                    stdout=subprocess.PIPE if out_path is None else out_file,
                                    stderr=subprocess.PIPE)
        out = result.stdout or ""
        lines = result.stderr.strip().splitlines()
        ok = (result.returncode == status and out.startswith(starts)
              and len(out.splitlines()) <= 10 and len(lines) == error_lines)
        print(f"{'PASS' if ok else 'FAIL'}  no display: {name}: exits {status}"
              + ("" if ok else f"; got status {result.returncode}, {out!r} and {result.stderr!r}"),
              flush=True)
        failed += not ok
    return failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--version", default="", help="the version --version must give")
    args = parser.parse_args()
    cases = len(command_line_cases(args.version)) + len(NO_DISPLAY)
    failed = no_display(os.path.abspath(args.program), args.version)
    print(f"{cases - failed} passed, {failed} failed", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
