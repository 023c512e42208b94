#!/usr/bin/env python3
# Checks the include arrows of the program's ui/ folder: no two files include each other's headers
# (a header and its source count as one), and no folder reaches up into a folder above it
# (controls/ below accessible/ below pump/ below windows/ below startup/), and every folder is one
# of those layers.
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import re
import sys

LAYERS = ["controls", "accessible", "pump", "windows", "startup"]


def main(ui):
    header_folder = {}
    sources = []
    for folder, _, names in os.walk(ui):
        for name in names:
            if name.endswith((".h", ".cpp")):
                sources.append(os.path.join(folder, name))
                if name.endswith(".h"):
                    header_folder[name] = os.path.relpath(folder, ui)

    def unit(path):
        return os.path.splitext(os.path.basename(path))[0]

    faults = []
    for folder in sorted({os.path.relpath(os.path.dirname(path), ui) for path in sources}):
        if folder != "." and folder not in LAYERS:
            faults.append(f"{folder}/ is no layer of {', '.join(LAYERS)}")
    includes = {}
    for path in sources:
        folder = os.path.relpath(os.path.dirname(path), ui)
        with open(path, encoding="utf-8") as f:
            names = re.findall(r'^#include "([^"]+)"', f.read(), re.MULTILINE)
        for name in names:
            if name not in header_folder or unit(name) == unit(path):
                continue
            includes.setdefault(unit(path), set()).add(unit(name))
            to = header_folder[name]
            if folder in LAYERS and to in LAYERS and LAYERS.index(to) > LAYERS.index(folder):
                faults.append(f"{os.path.relpath(path, ui)} reaches up to {to}/{name}")
    for a in sorted(includes):
        for b in sorted(includes[a]):
            if a < b and a in includes.get(b, set()):
                faults.append(f"{a} and {b} include each other")
    for fault in faults:
        print(fault)
    if not includes:
        print(f"no includes found under {ui}")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
