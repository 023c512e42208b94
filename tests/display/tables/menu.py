"""Display rows: the entry field's context menu."""
# SPDX-License-Identifier: GPL-3.0-or-later

from runner import Table
from tables.common import clipboard_is, focus_is, item_names, row_is, rows_are, typed
from waits import check, wait_equal

def menu_items(p, row=0):
    return p.context_menu(p.entries()[row])


# The field's own items in Dutch, then the copies of the row's strip and of the result.
FIELD_MENU = ["Ongedaan maken", "Opnieuw", "Knippen", "Kopi\u00ebren", "Plakken", "Verwijderen",
              "Alles selecteren", "Kopieer ontbinding", "Kopieer ggd"]


def menu_shows_working_keys(p):
    typed(p, "12")
    items = dict(menu_items(p))
    p.keys("Escape")
    shown = {name.split("\t")[0]: (name.split("\t")[1] if "\t" in name else "")
             for name in items}
    expected = {"Knippen": "Shift+Del", "Kopi\u00ebren": "Ctrl+Ins", "Plakken": "Shift+Ins"}
    for item, key in expected.items():
        check(shown.get(item) == key, f"menu item {item!r} shows {shown.get(item)!r}")
    for item in ("Ongedaan maken", "Opnieuw", "Alles selecteren", "Verwijderen"):
        if item in shown:
            check(shown[item] == "", f"menu item {item!r} shows {shown[item]!r}")


def menu_in_dutch(p):
    names = item_names(menu_items(p))
    p.keys("Escape")
    check(names == FIELD_MENU, f"the field's menu reads {names}")


def menu_by_key(open_keys):
    """The key opens the focused field's menu, the same menu a right click opens."""
    def run(p):
        p.click_entry(2)
        names = item_names(p.context_menu(p.entries()[2], open_keys=open_keys))
        p.keys("Escape")
        check(names == FIELD_MENU, f"{open_keys} opened {names}")
        focus_is(p, "Edit3")
    return run


def copy_by_keyboard(rows, row, letter, expected):
    """Factors rows by Alt+F, then from row's field: Shift+F10 and the item's access letter put
    expected on the clipboard."""
    def run(p):
        for i, text in enumerate(rows):
            if text:
                p.click_entry(i)
                typed(p, text, i)
        p.keys("alt+f")
        wait_equal("the status line", p.status, "OK")
        p.desktop.set_clipboard(b"-")
        p.click_entry(row)
        p.context_menu(p.entries()[row], open_keys="shift+F10")
        p.keys(letter)
        clipboard_is(p, expected)
        focus_is(p, f"Edit{row + 1}")
    return run


def menu_paste_of_zero_stays(p):
    p.desktop.set_clipboard(b"0")
    items = menu_items(p)
    paste_item = [a for name, a in items if name.startswith("Plakken")]
    check(paste_item, f"no Paste item in {[n for n, _ in items]}")
    p.click(paste_item[0])
    row_is(p, 0, "0")
    # Only a key released in the field takes a lone 0 away; keys elsewhere leave it.
    p.click_entry(1)
    p.keys("5")
    rows_are(p, ["0", "5", "", ""])


MENU = [
    ("fault 8: the field's menu shows the keys that work there", menu_shows_working_keys),
    ("a 0 pasted from the menu stays", menu_paste_of_zero_stays),
    ("the field's menu is Dutch, with the copies of the row and the result", menu_in_dutch),
    ("Shift+F10 opens the field's menu", menu_by_key("shift+F10")),
    ("the Menu key opens the field's menu", menu_by_key("Menu")),
    ("a row's factorisation copied from the keyboard",
     copy_by_keyboard(["360", "84"], 1, "b", b"84 = 2^2 * 3 * 7")),
    ("the result copied from the keyboard",
     copy_by_keyboard(["360", "84"], 0, "g", b"gcd(A,B) = 12")),
]


TABLES = [Table("menu", MENU)]
