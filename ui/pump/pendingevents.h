// Whether the thread's event loop has anything to handle, found without a pass through the loop.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// GLib's main context, as glib.h names it.
struct _GMainContext;

// A pass through Qt's event loop costs a poll system call and the loop's locking around it, several
// microseconds on a virtual machine even when nothing is waiting. Looking costs a fraction of that:
// on GLib's loop (the one Qt uses on Linux) it asks each of the loop's sources whether it is ready,
// without polling. That sees whatever Qt hands to the loop: a posted event or a wake-up (the X
// reader thread wakes the loop for every batch of window-system events it queues, and screen
// readers' requests arrive as posted events), queued window-system events, a timer that is due. A
// source that waits on a file descriptor alone shows up only in a pass, so a caller that looks
// instead of passing still passes now and then.
//
// On any other loop (Qt's own Unix one, QT_NO_GLIB=1) there is no way to look, and Pending() is
// always true. The look is tried once on construction with an event of its own; should the loop
// not see it, the look is not trusted either.
class TPendingEvents {
 public:
  TPendingEvents();
  ~TPendingEvents();
  TPendingEvents(const TPendingEvents&) = delete;
  TPendingEvents& operator=(const TPendingEvents&) = delete;

  // True when the look works on this thread's loop.
  bool CanLook() const { return context_ != nullptr; }

  // True when the loop has something to handle, or when it cannot be looked into.
  bool Pending();

 private:
  _GMainContext* context_ = nullptr;  // the thread's loop, held; null when it cannot be looked into
};
