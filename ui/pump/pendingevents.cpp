// Looks into GLib's main context the way one of its iterations starts, and stops before the poll.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pendingevents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <glib.h>

TPendingEvents::TPendingEvents() {
  const QAbstractEventDispatcher* dispatcher =
      QAbstractEventDispatcher::instance(QThread::currentThread());
  if (dispatcher == nullptr || !dispatcher->inherits("QEventDispatcherGlib")) return;
  // Qt runs the main thread's loop on GLib's default context and makes a new one the thread's
  // default on other threads; either way it is the thread's default.
  context_ = g_main_context_ref_thread_default();

  // Try the look on an event of our own: it must be seen while it waits, and it is then taken
  // back unhandled.
  QObject probe;
  QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
  const bool seen = Pending();
  QCoreApplication::removePostedEvents(&probe);
  if (!seen) {
    g_main_context_unref(context_);
    context_ = nullptr;
  }
}

TPendingEvents::~TPendingEvents() {
  if (context_ != nullptr) g_main_context_unref(context_);
}

bool TPendingEvents::Pending() {
  if (context_ == nullptr) return true;
  // The thread already owns its context while Qt dispatches from it, so this only counts up; it
  // fails only if another thread owns it, and then the caller had better pass through the loop.
  if (!g_main_context_acquire(context_)) return true;
  // Asks every source whether it is ready without polling. A ready source stays marked ready until
  // a pass dispatches it, so nothing seen here is lost.
  gint priority = 0;
  const bool ready = g_main_context_prepare(context_, &priority) != FALSE;
  g_main_context_release(context_);
  return ready;
}
