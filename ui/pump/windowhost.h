// The engine's window on Qt: status line, result frame and a cheap event pump.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include "groupbox.h"
#include <QLabel>
#include <cstdint>

#include "host.h"
#include "pendingevents.h"

// The engine calls ProcessMessages at every pump point, which with the fast kernels comes every
// few microseconds, while a pass through the event loop costs microseconds even when nothing waits
// and reading the clock costs a tenth of one on a virtual machine. So the pump looks for events
// about every kPumpIntervalNs and returns at once otherwise, and it reads the clock only
// kClockReadsPerInterval times an interval: from the pace of the calls between its last two reads
// it works out how many calls to let pass before the next. It looks at the last read before the
// interval is out, so at a steady pace a click, key or timer waits at most kPumpIntervalNs (plus
// one pump point); should the pace drop suddenly, at most kMaxCallsBetweenReads calls pass unread.
// A look costs far less than a pass (see TPendingEvents): the pump passes through the loop only
// when the look finds something, and at least every kPassIntervalNs for what a look cannot see.
class TWindowHost : public TEngineHost {
 public:
  static constexpr std::int64_t kPumpIntervalNs = 1'000'000;
  static constexpr std::int64_t kClockReadsPerInterval = 8;
  static constexpr std::int64_t kMaxCallsBetweenReads = 256;
  static constexpr std::int64_t kPassIntervalNs = 20'000'000;

  TWindowHost(QLabel& status, TGroupBox& resultFrame, QLabel& result);

  void SetStatus(std::string_view text) override;
  void ProcessMessages() override;
  void SetGcdCaption(std::string_view text) override;
  void SetGcdResult(std::string_view text) override;

  // Calls of ProcessMessages, those of them that looked for events, and those that passed through
  // the event loop, since start-up.
  std::uint64_t PumpCalls() const { return pumpCalls_; }
  std::uint64_t PumpLooks() const { return pumpLooks_; }
  std::uint64_t PumpPasses() const { return pumpPasses_; }
  // Those looks that found something waiting (each passed through the loop; the others passed
  // only when kPassIntervalNs had gone by), and whether the latest look did.
  std::uint64_t LooksFound() const { return looksFound_; }
  bool LastLookFound() const { return lastLookFound_; }
  // Whether the pump can look for events without a pass (not on every event loop).
  bool CanLook() const { return pending_.CanLook(); }

 private:
  QLabel& status_;
  TGroupBox& resultFrame_;
  QLabel& result_;
  TPendingEvents pending_;
  QElapsedTimer clock_;
  std::int64_t lookedNs_ = -1;      // when the last look for events ended; -1 before the first
  std::int64_t passedNs_ = -1;      // when the last pass through the event loop ended
  std::int64_t lastReadNs_ = 0;     // when the clock was last read
  std::int64_t callsUntilRead_ = 1;
  std::int64_t callsBetweenReads_ = 1;  // the calls the last planned gap between reads spans
  std::uint64_t pumpCalls_ = 0;
  std::uint64_t pumpLooks_ = 0;
  std::uint64_t pumpPasses_ = 0;
  std::uint64_t looksFound_ = 0;
  bool lastLookFound_ = false;
};
