"""Display rows: where controls are, with the display scaled."""
# SPDX-License-Identifier: GPL-3.0-or-later

import atspi
import quendril as qd
from runner import Table
from tables.bus import help_characters_touch
from tables.common import (centre, described, focus_is, help_text, item_names, paste, row_is,
                           show_help, typed)
from waits import check, wait_until

# With the display scaled (QT_SCALE_FACTOR), what the program lays out in its own pixels covers
# more of the screen's. A magnifier, a mouse review or a click made for a user goes where the
# accessibility bus says a control is, so the bus speaks in the screen's pixels: the rectangles
# below are compared with what the X server shows (xwininfo) and checked by real clicks. Qt holds
# a window's place in its own pixels as whole numbers, so a window whose X client area starts at a
# pixel the scale does not divide is reported up to a pixel off, and every control in it with it;
# at a fractional scale a control's edges and sizes round to whole pixels as well. Hence the slack:
# on places, and at a fractional scale on sizes.

def inside(inner, outer, slack=0):
    """inner lies within outer, give or take slack pixels at each edge, and is not empty."""
    x, y, w, h = inner
    left, top, width, height = outer
    return (w > 0 and h > 0 and x >= left - slack and y >= top - slack
            and x + w <= left + width + slack and y + h <= top + height + slack)


def windows_report_client_areas(slack, size_slack):
    def run(p):
        size_slack_here = max(size_slack, p.desktop.window_size_slack)
        show_help(p)
        for title, wid in [(qd.MAIN_TITLE, p.main), (qd.HELP_TITLE, p.help_window())]:
            reported = p.extents(p.window_accessible(title))
            area = p.client_area(wid)
            check(all(abs(a - b) <= allowed for a, b, allowed
                      in zip(reported, area, (slack, slack, size_slack_here, size_slack_here))),
                  f"the window {title!r} reports {reported}; on the screen it covers {area}")
    return run


# What the main window holds: the frames, in the rows the letters, entry fields, reset buttons and
# strips, the result, the three buttons, the status line and the link.
MAIN_CONTROLS = 25


def deepest_at(p, root, point):
    """The innermost control under point (screen pixels) that the bus finds from root."""
    dx, dy = p.screen_offset(root)
    found = root
    while True:
        child = found.queryComponent().getAccessibleAtPoint(point[0] - dx, point[1] - dy,
                                                            qd.pyatspi.DESKTOP_COORDS)
        if child is None or child == found:
            return found
        found = child


def within(accessible, ancestor):
    while accessible is not None:
        if accessible == ancestor:
            return True
        accessible = accessible.parent
    return False


def controls_found_where_reported(slack):
    """Every control lies in the main window's client area, and the bus finds it at the centre
    of its rectangle (a frame: it or what it holds)."""
    def run(p):
        window = p.window_accessible()
        area = p.client_area(p.main)
        controls = list(atspi.walk(window))[1:]
        check(len(controls) == MAIN_CONTROLS,
              f"expected {MAIN_CONTROLS} controls, found {[described(c) for c in controls]}")
        for control in controls:
            rect = p.extents(control)
            check(inside(rect, area, slack), f"the {described(control)} reports {rect}, not "
                  f"inside the main window's client area {area}")
            found = deepest_at(p, window, centre(rect))
            check(within(found, control), f"at the centre of the {described(control)} {rect} "
                  f"the bus finds the {described(found)}")
    return run


def click_on_row_c(p):
    p.click(p.entries()[2])
    focus_is(p, "Edit3")


def click_on_help(p):
    p.click(p.button("help"))
    wait_until("the help window in front", p.help_shown)


def right_click_on_row_a(p):
    p.context_menu(p.entries()[0])
    p.keys("Escape")


def characters_where_reported(slack):
    """The characters typed in row A lie in its rectangle, left to right; the bus finds the
    middle one anywhere in it (a quarter, half and three quarters across); and a click a quarter
    into it puts the cursor before it."""
    def run(p):
        typed(p, "123")
        field = p.entries()[0]
        box = p.extents(field)
        chars = [p.character_extents(field, i) for i in range(3)]
        for i, rect in enumerate(chars):
            check(inside(rect, box, slack),
                  f"character {i} reports {rect}, not inside row A's {box}")
        check(chars[0][0] < chars[1][0] < chars[2][0], f"the characters report {chars}")
        x, y, w, h = chars[1]
        for quarters in (1, 2, 3):
            point = (x + w * quarters // 4, y + h // 2)
            offset = p.offset_at_point(field, point)
            check(offset == 1, f"at {point}, {quarters}/4 across character 1 {chars[1]}, the "
                  f"bus finds offset {offset}")
        p.click_at(x + w // 4, y + h // 2)
        p.keys("5")
        row_is(p, 0, "1523")
    return run


def help_text_in_help_window(slack):
    """The help text lies in the help window's client area, and every part of it that reports
    itself on screen lies in it: its page, and a scroll bar only while one is shown (the text
    fits here, and the hidden scroll bars report neither a place nor the showing state)."""
    def run(p):
        show_help(p)
        memo = help_text(p)
        box = p.extents(memo)
        area = p.client_area(p.help_window())
        check(inside(box, area, slack),
              f"the help text reports {box}, not inside the help window's client area {area}")
        showing = [a for a in list(atspi.walk(memo))[1:]
                   if a.getState().contains(qd.pyatspi.STATE_SHOWING)]
        check(showing, "no part of the help text reports itself on screen")
        for part in showing:
            rect = p.extents(part)
            check(inside(rect, box, slack),
                  f"the help text's {described(part)} reports {rect}, not inside its {box}")
    return run


def menu_items_where_reported(slack):
    """The field's menu, opened from the keyboard: each item lies in the popup's X window, and a
    click at the centre of "Alles selecteren" (the pointer moved there first, lighting it up)
    selects row A's text (a digit then replaces it)."""
    def run(p):
        typed(p, "123")
        items = p.context_menu(p.entries()[0], open_keys="shift+F10")
        popups = wait_until("the menu's X window", p.popup_windows)
        check(len(popups) == 1, f"expected one popup window, found {popups}")
        area = p.client_area(popups[0])
        for name, item in items:
            rect = p.extents(item)
            check(inside(rect, area, slack), f"menu item {name!r} reports {rect}, not inside "
                  f"the popup's X window {area}")
        select_all = [item for name, item in items if name.startswith("Alles selecteren")]
        check(select_all, f"no Select All item in {item_names(items)}")
        # As a hand moves a mouse: onto the item, which lights up under the pointer, then a click.
        # (A menu opened from the keyboard in Qt 6.8 takes no click that comes with the pointer's
        # first move into it; the pointer moves on by a pixel until the item has lit up.)
        x, y = centre(p.extents(select_all[0]))
        nudge = [0]

        def lit():
            nudge[0] = 1 - nudge[0]
            p.desktop.move_pointer(x + nudge[0], y)
            return select_all[0].getState().contains(qd.pyatspi.STATE_FOCUSED)

        wait_until("Select All lit under the pointer", lit)
        p.click_at(x, y)
        wait_until("the menu gone", lambda: not p.popup_windows())
        p.keys("5")
        row_is(p, 0, "5")
    return run


def error_box_ok_clicked(p):
    paste(p, b"1a")
    row_is(p, 0, "1a")
    p.keys("alt+f")
    box = p.error_box_ready()
    ok = [a for a in atspi.walk(box)
          if a.getRole() == qd.pyatspi.ROLE_PUSH_BUTTON and a.name == "OK"]
    check(ok, "the error box has no OK button")
    p.click(ok[0])
    wait_until("the error box gone after a click on OK", lambda: p.error_box() is None)


def scaled_rows(slack, size_slack):
    """The rows at a scale, allowing slack pixels on places and size_slack on sizes."""
    return [
        ("fault 6: the windows report their client areas",
         windows_report_client_areas(slack, size_slack)),
        ("fault 6: every control lies in the main window and is found at its centre",
         controls_found_where_reported(slack)),
        ("fault 6: a click at row C's reported centre focuses row C", click_on_row_c),
        ("fault 6: a click at the help button's reported centre shows help", click_on_help),
        ("fault 6: a right click at row A's reported centre opens its menu",
         right_click_on_row_a),
        ("fault 6: row A's characters lie where reported, and a click there places the cursor",
         characters_where_reported(slack)),
        ("fault 6: the help text lies in the help window", help_text_in_help_window(slack)),
        ("fault 6: the menu's items lie in the popup, and a click on one performs it",
         menu_items_where_reported(slack), ["popup windows"]),
        ("fault 6: a click at the error box's OK button closes it", error_box_ok_clicked),
        ("fault 5: the help text's character boxes touch, and each is found at its centre",
         help_characters_touch),
    ]


SCALED = scaled_rows(1, 0)
SCALED_1_5 = scaled_rows(2, 2)


TABLES = [Table("scaled", SCALED, env=lambda desktop: {"QT_SCALE_FACTOR": "2"}),
          Table("scaled_1_5", SCALED_1_5, env=lambda desktop: {"QT_SCALE_FACTOR": "1.5"})]
