"""Display rows: what the bus may not do while a window takes no input."""
# SPDX-License-Identifier: GPL-3.0-or-later

import os

import atspi
import quendril as qd
from runner import Table
from tables.common import row_is, rows_are, show_help, typed
from waits import check, wait_until


def opened_addresses_env(desktop):
    """The environment for a program whose web addresses go to a stand-in for the desktop's
    browser: an xdg-open first on the path that notes each address it is asked to open in
    opened-addresses in the desktop's folder, and opens nothing."""
    folder = os.path.join(desktop.tmp, "browser")
    os.makedirs(folder, exist_ok=True)
    opener = os.path.join(folder, "xdg-open")
    with open(opener, "w") as f:
        f.write(f"#!/bin/sh\necho \"$1\" >> {os.path.join(desktop.tmp, 'opened-addresses')}\n")
    os.chmod(opener, 0o755)
    return {"PATH": folder + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")}


def opened_addresses(p):
    """The addresses the program asked the desktop to open so far, once no stand-in browser is
    still running: one that was started before this call has noted its address."""
    opener = os.path.join(p.desktop.tmp, "browser", "xdg-open")

    def none_running():
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if opener.encode() in f.read():
                        return False
            except OSError:
                continue
        return True
    wait_until("the stand-in browser to be done", none_running)
    try:
        with open(os.path.join(p.desktop.tmp, "opened-addresses")) as f:
            return f.read().split()
    except FileNotFoundError:
        return []


def press_through_bus(accessible):
    """Presses a control through its first action, as a screen reader does."""
    accessible.queryAction().doAction(0)


def set_through_bus(p, row, text):
    p.entries()[row].queryEditableText().setTextContents(text)


def bus_refused_under_error_box(p):
    """With the error box up, the bus presses no button and changes no field under it: fact/ggd
    would stack a second box, stop clear the rows, help open over the box. A press through the
    bus holds the button down at once (it lets go a moment later), so a refused press shows in
    the button's state as soon as the call returns."""
    typed(p, "360")
    p.click_entry(1)
    p.desktop.set_clipboard(b"12a")
    p.keys("shift+Insert")
    row_is(p, 1, "12a")
    p.click(p.button("fact/ggd"))
    p.error_box_ready()
    for name in ("fact/ggd", "stop", "help"):
        button = p.button(name)
        press_through_bus(button)
        check(not button.getState().contains(qd.pyatspi.STATE_PRESSED),
              f"{name} was pressed under the error box")
    set_through_bus(p, 0, "777")
    check(p.entry_texts() == ["360", "12a", "", ""], f"the rows became {p.entry_texts()}")
    check(not p.help_shown(), "help came up over the error box")
    # The box itself takes the bus's press.
    box = p.error_box()
    ok = [a for a in atspi.walk(box)
          if a.getRole() == qd.pyatspi.ROLE_PUSH_BUTTON and a.name == "OK"]
    check(len(ok) == 1, "no OK button in the error box")
    press_through_bus(ok[0])
    wait_until("the error box closed", lambda: p.error_box() is None)
    rows_are(p, ["360", "12a", "", ""])
    check(not p.help_shown(), "help came up")


def bus_refused_while_help_is_up(p):
    """With the help window up, the main window is disabled: the bus neither opens the logo's
    web address nor changes a row. Once help is away, the same press opens the address."""
    typed(p, "12")
    show_help(p)
    press_through_bus(p.find_named("Quendril website", qd.pyatspi.ROLE_LINK))
    set_through_bus(p, 0, "777")
    check(p.entry_text(0) == "12", f"row A became {p.entry_text(0)!r}")
    check(opened_addresses(p) == [], f"the logo opened {opened_addresses(p)}")
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    press_through_bus(p.find_named("Quendril website", qd.pyatspi.ROLE_LINK))
    wait_until("the logo's address opened", lambda: opened_addresses(p))
    check(len(opened_addresses(p)) == 1, f"the logo opened {opened_addresses(p)}")
    row_is(p, 0, "12")


BLOCKED = [
    ("fault 3: with the error box up, the bus presses nothing and sets no field under it",
     bus_refused_under_error_box),
    ("fault 3: with help up, the bus opens no web address and sets no field in the main window",
     bus_refused_while_help_is_up),
]


TABLES = [Table("blocked", BLOCKED, env=opened_addresses_env)]
