// The engine's window on Qt: status line, result frame and a cheap event pump.
#pragma once

#include <QElapsedTimer>
#include "groupbox.h"
#include <QLabel>
#include <cstdint>

#include "host.h"

// The engine calls ProcessMessages at every pump point, which with the fast kernels comes every
// few microseconds, while handling pending events costs microseconds even when there are none and
// reading the clock costs a tenth of one on a virtual machine. So the pump handles events about
// every kPumpIntervalNs and returns at once otherwise, and it reads the clock only kChecksPerInterval
// times an interval: from the pace of the calls between its last two reads it works out how many
// calls to let pass before the next. It handles events at the last read before the interval is
// out, so at a steady pace a click, key or timer waits at most kPumpIntervalNs (plus one pump point);
// should the pace drop suddenly, at most kMaxCallsBetweenReads calls pass unread.
class TWindowHost : public TEngineHost {
 public:
  static constexpr std::int64_t kPumpIntervalNs = 1'000'000;
  static constexpr std::int64_t kChecksPerInterval = 8;
  static constexpr std::int64_t kMaxCallsBetweenReads = 256;

  TWindowHost(QLabel& status, TGroupBox& resultFrame, QLabel& result);

  void SetStatus(std::string_view text) override;
  void ProcessMessages() override;
  void SetGcdCaption(std::string_view text) override;
  void SetGcdResult(std::string_view text) override;

  // Calls of ProcessMessages, and those of them that handled events, since start-up.
  std::uint64_t PumpCalls() const { return pumpCalls_; }
  std::uint64_t PumpsHandled() const { return pumpsHandled_; }

 private:
  QLabel& status_;
  TGroupBox& resultFrame_;
  QLabel& result_;
  QElapsedTimer clock_;
  std::int64_t handledNs_ = -1;     // when the last handling of events ended; -1 before the first
  std::int64_t lastReadNs_ = 0;     // when the clock was last read
  std::int64_t callsUntilRead_ = 1;
  std::int64_t callsBetweenReads_ = 1;  // the calls the last planned gap between reads spans
  std::uint64_t pumpCalls_ = 0;
  std::uint64_t pumpsHandled_ = 0;
};
