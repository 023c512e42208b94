#!/usr/bin/env python3
"""Checks the display library's module boundaries: no module reaches another's private names
(`x._name` on anything but self or cls, `from m import _name`), and no module but desktops.py
starts a process (imports subprocess, or calls os.system, os.popen, os.fork, os.exec* or
os.spawn*, or imports multiprocessing or pty).

Usage: boundaries_check.py FOLDER      (the library's folder; its tables/ is read too)

Prints one line a fault and exits 1 if there is any.
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import ast
import os
import sys

STARTS_PROCESSES = "desktops.py"
PROCESS_MODULES = {"subprocess", "multiprocessing", "pty"}
PROCESS_CALLS = {"system", "popen", "fork", "forkpty", "posix_spawn", "posix_spawnp"}


def private(name):
    return name.startswith("_") and not (name.startswith("__") and name.endswith("__"))


def faults_in(path, relative):
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    may_start = os.path.basename(path) == STARTS_PROCESSES
    found = []

    def fault(node, what):
        found.append(f"{relative}:{node.lineno}: {what}")

    for node in ast.walk(tree):
        if isinstance(node, ast.Attribute) and private(node.attr):
            owner = node.value
            if not (isinstance(owner, ast.Name) and owner.id in ("self", "cls")):
                fault(node, f"reaches a private name: {ast.unparse(node)}")
        elif isinstance(node, ast.ImportFrom):
            for alias in node.names:
                if private(alias.name):
                    fault(node, f"imports a private name: {alias.name} from {node.module}")
            if not may_start and (node.module or "").split(".")[0] in PROCESS_MODULES:
                fault(node, f"imports from {node.module}: only {STARTS_PROCESSES} starts processes")
        elif isinstance(node, ast.Import):
            for alias in node.names:
                if not may_start and alias.name.split(".")[0] in PROCESS_MODULES:
                    fault(node, f"imports {alias.name}: only {STARTS_PROCESSES} starts processes")
        elif (isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute)
              and isinstance(node.func.value, ast.Name) and node.func.value.id == "os"
              and (node.func.attr in PROCESS_CALLS or node.func.attr.startswith(("exec", "spawn")))
              and not may_start):
            fault(node, f"starts a process: {ast.unparse(node.func)}: only {STARTS_PROCESSES} "
                        "starts processes")
    return found


def main(folder):
    modules = []
    for sub in ("", "tables"):
        here = os.path.join(folder, sub)
        if os.path.isdir(here):
            modules += [os.path.join(here, n) for n in sorted(os.listdir(here)) if n.endswith(".py")]
    if not any(os.path.basename(m) == STARTS_PROCESSES for m in modules):
        print(f"no {STARTS_PROCESSES} in {folder}")
        return 1
    faults = []
    for path in modules:
        faults += faults_in(path, os.path.relpath(path, folder))
    for line in faults:
        print(line)
    print(f"{len(modules)} modules read, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
