"""Display rows: input methods: dead keys and Compose."""
# SPDX-License-Identifier: GPL-3.0-or-later

from runner import Table
from tables.common import row_is

def composed(layout, options, key_names, expected="123"):
    """Row A on a layout (with XKB options): type 1 and 2, then key_names (dead keys or a
    Compose sequence, whose composed character an input method commits), then 3. Only the
    digits go in."""
    def run(p):
        p.desktop.set_layout(layout, *options)
        try:
            p.keys("1", "2")
            row_is(p, 0, "12")
            if key_names:
                p.keys(*key_names)
            p.keys("3")
            row_is(p, 0, expected)
            p.keys("4")
            row_is(p, 0, expected + "4")
        finally:
            p.desktop.set_layout("us")
    return run


COMPOSE = ("compose:ralt",)

INPUT_METHODS = [
    ("fault 1: de, ^ then e commits no letter", composed("de", (), ["dead_circumflex", "e"])),
    ("fault 1: de, acute then space commits no sign", composed("de", (), ["dead_acute", "space"])),
    ("fault 1: de, ^ then 1 commits no superscript", composed("de", (), ["dead_circumflex", "1"])),
    ("fault 1: fr, ^ then o", composed("fr", (), ["dead_circumflex", "o"])),
    ("fault 1: fr, diaeresis then u", composed("fr", (), ["dead_diaeresis", "u"])),
    ("fault 1: us(intl), ' then e", composed("us(intl)", (), ["dead_acute", "e"])),
    ("fault 1: us(intl), ` then a", composed("us(intl)", (), ["dead_grave", "a"])),
    ("fault 1: Compose 1 2 commits no fraction",
     composed("us", COMPOSE, ["Multi_key", "1", "2"])),
    ("fault 1: Compose o c commits no sign", composed("us", COMPOSE, ["Multi_key", "o", "c"])),
    ("fault 1: Compose - - . commits no dash",
     composed("us", COMPOSE, ["Multi_key", "minus", "minus", "period"])),
    ("digits still go in with a Compose key set", composed("us", COMPOSE, [])),
]


# Each row sets a layout or an XKB option.
TABLES = [Table("inputmethods", [(name, run, ["keyboard layouts"]) for name, run in INPUT_METHODS],
                desktops=("x",))]
