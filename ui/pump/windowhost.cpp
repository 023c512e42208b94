// What the engine writes lands in the window's labels; its pump runs Qt's event handling.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowhost.h"

#include <QCoreApplication>

#include <algorithm>

#include "utf8text.h"

TWindowHost::TWindowHost(QLabel& status, TGroupBox& resultFrame, QLabel& result)
    : status_(status), resultFrame_(resultFrame), result_(result) {
  clock_.start();
}

void TWindowHost::SetStatus(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != status_.text()) status_.setText(t);
}

void TWindowHost::ProcessMessages() {
  ++pumpCalls_;
  if (--callsUntilRead_ > 0) return;
  constexpr std::int64_t kReadEveryNs = kPumpIntervalNs / kClockReadsPerInterval;
  std::int64_t now = clock_.nsecsElapsed();
  const std::int64_t perCallNs = std::max<std::int64_t>(1, (now - lastReadNs_) / callsBetweenReads_);
  // Look now when the next read, a gap later, would come after the interval is out.
  if (lookedNs_ < 0 || now - lookedNs_ + kReadEveryNs >= kPumpIntervalNs) {
    ++pumpLooks_;
    // The look is made also when the pass is due anyway, so that the counts say what it found.
    lastLookFound_ = pending_.Pending();
    if (lastLookFound_) ++looksFound_;
    if (lastLookFound_ || passedNs_ < 0 || now - passedNs_ >= kPassIntervalNs) {
      ++pumpPasses_;
      // Handlers run in here may take long themselves (an error box, a nested command that
      // returns at once); the interval counts from when this pump is done.
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      now = clock_.nsecsElapsed();
      passedNs_ = now;
    }
    lookedNs_ = now;
  }
  lastReadNs_ = now;
  callsBetweenReads_ = std::clamp<std::int64_t>(kReadEveryNs / perCallNs, 1, kMaxCallsBetweenReads);
  callsUntilRead_ = callsBetweenReads_;
}

void TWindowHost::SetGcdCaption(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != resultFrame_.title()) resultFrame_.setTitle(t);
}

void TWindowHost::SetGcdResult(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != result_.text()) result_.setText(t);
}
