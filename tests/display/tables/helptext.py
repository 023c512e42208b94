"""Display rows: the help text, window roles and the keyboard while help is up."""
# SPDX-License-Identifier: GPL-3.0-or-later

import quendril as qd
from runner import Table
from tables.common import help_text, rows_are, show_help, typed
from tables.inputmethods import COMPOSE
from waits import check, wait_until

def memo_text(p):
    text = help_text(p).queryText()
    return text.getText(0, -1)


def help_text_under(layout, options, key_names):
    def run(p):
        show_help(p)
        before = memo_text(p)
        check(before.startswith("Quendril\n"), f"the help text starts {before[:20]!r}")
        p.desktop.set_layout(layout, *options)
        try:
            p.keys("ctrl+Home")
            p.keys(*key_names)
            # Escape after them: once the window is gone, the keys before it were handled.
            p.keys("Escape")
            wait_until("the main window back", p.main_back)
        finally:
            p.desktop.set_layout("us")
        show_help(p)
        check(memo_text(p) == before, f"the help text became {memo_text(p)[:30]!r}")
    return run


def help_text_not_editable_by_atspi(p):
    show_help(p)
    memo = help_text(p)
    before = memo_text(p)
    check(memo.getState().contains(qd.pyatspi.STATE_READ_ONLY), "the help text is not read-only")
    try:
        memo.queryEditableText()
        offered = True
    except NotImplementedError:
        offered = False
    check(not offered, "the help text offers editable text")
    # A client that calls the method all the same changes nothing.
    from gi.repository import Atspi
    try:
        Atspi.EditableText.set_text_contents(memo, "REPLACED")
    except Exception:
        pass
    check(memo_text(p) == before, f"the help text became {memo_text(p)[:30]!r}")
    p.keys("Escape")
    wait_until("the main window back", p.main_back)
    show_help(p)
    check(memo_text(p) == before, "the help text changed between showings")


def window_roles(p):
    main = p.window_accessible()
    check(main.getRole() == qd.pyatspi.ROLE_FRAME, f"the main window is a {main.getRoleName()}")
    show_help(p)
    help_window = p.window_accessible(qd.HELP_TITLE)
    check(help_window.getRole() == qd.pyatspi.ROLE_DIALOG,
          f"the help window is a {help_window.getRoleName()}")


def main_activated_during_help(how):
    def run(p):
        typed(p, "1")
        show_help(p)
        how(p)
        wait_until("the help window in front with the keyboard", p.help_shown)
        p.keys("2", "Escape")
        wait_until("the main window back", p.main_back)
        p.keys("3")
        rows_are(p, ["13", "", "", ""])
    return run


def activate_by_wmctrl(p):
    p.desktop.activate_as_pager(p.main)


def click_main_title_bar(p):
    x, y, w, _ = p.extents(p.window_accessible())
    # The title bar lies just above the client area, which the window's extents cover.
    p.click_at(x + w // 3, y - 10)


def alt_tab(p):
    p.keys("alt+Tab")


HELP_AND_ROLES = [
    ("fault 2: the help text under de dead keys", help_text_under(
        "de", (), ["dead_circumflex", "a", "dead_acute", "e"]), ["keyboard layouts"]),
    ("fault 2: the help text under Compose", help_text_under(
        "us", COMPOSE, ["Multi_key", "o", "c", "Multi_key", "1", "2"]), ["keyboard layouts"]),
    ("fault 2: the help text under plain keys", help_text_under(
        "us", (), ["a", "BackSpace", "Delete", "Return", "ctrl+v", "shift+Insert"]),
     ["keyboard layouts"]),
    ("fault 2: the help text refuses the accessibility bus", help_text_not_editable_by_atspi),
    ("fault 6: the main window is a frame and help a dialog", window_roles),
    ("fault 9: wmctrl activating the main window hands the keyboard to help",
     main_activated_during_help(activate_by_wmctrl), ["activation"]),
    ("fault 9: a click on the main window's title bar hands the keyboard to help",
     main_activated_during_help(click_main_title_bar), ["activation"]),
    ("fault 9: Alt+Tab to the main window hands the keyboard to help",
     main_activated_during_help(alt_tab), ["activation"]),
]


TABLES = [Table("helptext", HELP_AND_ROLES, desktops=("x",))]
