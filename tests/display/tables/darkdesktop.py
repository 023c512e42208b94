"""Display rows: a dark desktop colour scheme."""
# SPDX-License-Identifier: GPL-3.0-or-later

import os

import quendril as qd
from runner import Table
from tables.common import typed
from waits import wait_until

# A dark colour scheme as a KDE desktop hands it to Qt programs: Qt's KDE theme reads kdeglobals
# from the user's configuration folder when the desktop says it is KDE.
DARK_KDEGLOBALS = """[General]
ColorScheme=BreezeDark

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=239,240,241

[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=239,240,241

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
"""


def dark_desktop_env(desktop):
    config = os.path.join(desktop.tmp, "dark-config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "kdeglobals"), "w") as f:
        f.write(DARK_KDEGLOBALS)
    return {"XDG_CONFIG_HOME": config, "XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}


def luminance(rgb):
    def channel(v):
        x = v / 255.0
        return x / 12.92 if x <= 0.03928 else ((x + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def text_contrast(p, accessible):
    """The ground of a control's text (the commonest colour of the left half of its middle band,
    where the text starts and no frame runs) and the contrast of the ink that differs most from
    it."""
    x, y, w, h = p.extents(accessible)
    raw = p.desktop.pixels((x + 4, y + h // 4, w // 2 - 4, h // 2))
    pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    counts = {}
    for px in pixels:
        counts[px] = counts.get(px, 0) + 1
    ground = max(counts, key=counts.get)
    g = luminance(ground)

    def contrast(c):
        return (max(luminance(c), g) + 0.05) / (min(luminance(c), g) + 0.05)
    ink = max(counts, key=contrast)
    return ground, ink, contrast(ink)


def readable(name, text, ground=None):
    """The control named name, holding text, shows it at a contrast of 4.5:1 or more (on ground,
    when given)."""
    def run(p):
        if name.startswith("getal "):
            p.click_entry(ord(name[-1]) - ord("A"))
            typed(p, text, ord(name[-1]) - ord("A"))
            control = p.entries()[ord(name[-1]) - ord("A")]
        else:
            control = p.find_named(name)
        def contrast_met():
            seen = text_contrast(p, control)
            return seen if seen[2] >= 4.5 and (ground is None or seen[0] == ground) else None
        try:
            wait_until(f"{name} readable", contrast_met)
        except qd.CaseFailure:
            seen_ground, ink, contrast = text_contrast(p, control)
            raise qd.CaseFailure(f"{name}: ground {seen_ground}, ink {ink}, "
                                 f"contrast {contrast:.2f}:1")
    return run


DARK_DESKTOP = [
    ("an entry field under a dark scheme: white with black text",
     readable("getal A", "360", (255, 255, 255))),
    ("row C's entry field, clicked into", readable("getal C", "84", (255, 255, 255))),
    ("the fact/ggd button", readable("fact/ggd", "")),
]


# On X alone: the table has not been tried on Wayland.
TABLES = [Table("darkdesktop", DARK_DESKTOP, desktops=("x",), env=dark_desktop_env)]
