"""The display tables, one module a theme; TABLES holds every table by name, in the order they
run."""
# SPDX-License-Identifier: GPL-3.0-or-later

from tables import (accelerators, announcements, blocked, bus, closing, darkdesktop, enter,
                    errorbox, fieldtext, focus, help, helptext, inputmethods, keyorder, keys, menu,
                    scaled, screenreader, smallscreen)

THEMES = [keys, enter, accelerators, focus, help, errorbox, menu, closing, smallscreen, darkdesktop,
          inputmethods, fieldtext, helptext, keyorder, blocked, scaled, bus, screenreader,
          announcements]
TABLES = {table.name: table for theme in THEMES for table in theme.TABLES}
