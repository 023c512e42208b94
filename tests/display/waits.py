"""Waiting for states: every wait of the display library polls for a state, bounded by a timeout
that only ends a wait for a state that never comes. Nothing here sleeps for a fixed time and
hopes.
"""
# SPDX-License-Identifier: GPL-3.0-or-later

import os
import time

# How long a wait goes on for a state that does not come before the row fails. It bounds a wait, it
# paces nothing: a state that comes is seen within POLL, whatever the bound. It is set for a machine
# busy with other work (six processes on two cores stretch the program's start and the bus's
# answers many times over), so that only a state that never comes ends a row.
DEFAULT_TIMEOUT = float(os.environ.get("QUENDRIL_DISPLAY_TIMEOUT", "60"))
POLL = 0.03


class CaseFailure(AssertionError):
    pass


def wait_until(what, probe, timeout=DEFAULT_TIMEOUT):
    """Polls probe() until it returns a true value and returns that; fails with `what` and the
    last value seen once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = probe()
        except Exception as error:  # the tree changes under us while windows come and go
            last = error
        else:
            if last:
                return last
        if time.monotonic() > deadline:
            raise CaseFailure(f"timed out waiting for {what}; last seen: {last!r}")
        time.sleep(POLL)


def wait_equal(what, probe, expected, timeout=DEFAULT_TIMEOUT):
    """Polls probe() until it returns expected; fails showing the last value otherwise."""
    seen = [None]

    def check():
        seen[0] = probe()
        return seen[0] == expected

    try:
        wait_until(what, check, timeout)
    except CaseFailure:
        raise CaseFailure(f"{what}: expected {expected!r}, got {seen[0]!r}") from None


def check(condition, message):
    if not condition:
        raise CaseFailure(message)
