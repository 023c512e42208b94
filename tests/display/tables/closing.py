"""Display rows: closing."""
# SPDX-License-Identifier: GPL-3.0-or-later

from runner import Table
from tables.accelerators import enter_long_prime
from tables.common import PROGRAM_END_TIMEOUT
from waits import check, wait_until

def close_during_run(p):
    # Four long rows make the longest run the program has: seconds on a slow machine, a tenth of
    # a second on the fastest seen, where the close may land just after the run. Either way the
    # program must end, and with 0; the offscreen lifecycle tests close the window inside a run.
    enter_long_prime(p, rows=4)
    p.keys("alt+f")
    p.request_close(p.main)
    wait_until("the program to end", lambda: p.proc.poll() is not None, timeout=120)
    check(p.proc.returncode == 0, f"the program ended with {p.proc.returncode}")


def close_when_idle(p):
    p.request_close(p.main)
    wait_until("the program to end", lambda: p.proc.poll() is not None, timeout=PROGRAM_END_TIMEOUT)
    check(p.proc.returncode == 0, f"the program ended with {p.proc.returncode}")


CLOSING = [
    ("closing when idle ends the program", close_when_idle),
    ("closing during a run ends the program once the command is over", close_during_run),
]


TABLES = [Table("closing", CLOSING)]
