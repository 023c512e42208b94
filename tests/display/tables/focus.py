"""Display rows: focus order and the focus cue."""
# SPDX-License-Identifier: GPL-3.0-or-later

from runner import Table
from tables.accelerators import focus_stop_button
from tables.common import focus_is, typed
from waits import wait_until

def tab_order(key, order):
    def run(p):
        for expected in order:
            p.keys(key)
            focus_is(p, expected)
    return run


def arrows_round_buttons(p):
    focus_stop_button(p)
    for key, expected in [("Right", "fact/ggd"), ("Right", "help"), ("Right", "stop"),
                          ("Left", "help"), ("Up", "fact/ggd"), ("Down", "help"),
                          ("Down", "stop")]:
        p.keys(key)
        focus_is(p, expected)


def click_focuses_without_selecting(p):
    typed(p, "123")
    p.keys("Return")
    focus_is(p, "Edit2")
    p.click_entry(0)
    p.keys("4")
    wait_until("a digit added, not replacing", lambda: p.entry_text(0) in ("1234", "4123",
                                                                           "1423", "1243"))


def button_pixels(p, name):
    return p.desktop.pixels(p.extents(p.button(name)))


def cue_after(setup, target):
    """The focus cue: target's pixels once the keyboard has moved the focus onto it differ from
    its pixels without the focus."""
    def run(p):
        unfocused = button_pixels(p, target)
        setup(p)
        focus_is(p, target)
        wait_until(f"the focus cue on {target}", lambda: button_pixels(p, target) != unfocused)
    return run


def enter_to_fact(p):
    p.keys("Return", "Return", "Return", "Return")


def click_fact_then_right(p):
    p.click(p.button("fact/ggd"))
    focus_is(p, "fact/ggd")
    p.keys("Right")


FOCUS = [
    ("the focus starts in row A", lambda p: focus_is(p, "Edit1")),
    ("Tab goes round A, B, C, D, stop, fact/ggd, help",
     tab_order("Tab", ["Edit2", "Edit3", "Edit4", "stop", "fact/ggd", "help", "Edit1"])),
    ("Shift+Tab goes the other way round",
     tab_order("shift+Tab", ["help", "fact/ggd", "stop", "Edit4", "Edit3", "Edit2", "Edit1"])),
    ("the arrow keys go round the three buttons", arrows_round_buttons),
    ("a click focuses a field without selecting its text", click_focuses_without_selecting),
    ("fault 5: Enter from row D shows the focus on fact/ggd", cue_after(enter_to_fact,
                                                                       "fact/ggd")),
    ("an arrow key after a click shows the focus on help",
     cue_after(click_fact_then_right, "help")),
]


TABLES = [Table("focus", FOCUS)]
