// The engine's window on Qt: status line, result frame and a cheap event pump.
#pragma once

#include <QElapsedTimer>
#include "groupbox.h"
#include <QLabel>
#include <cstdint>

#include "host.h"

// The engine calls ProcessMessages at every pump point, which with the fast kernels comes every
// dozen microseconds, while handling pending events costs a few microseconds even when there are
// none. So the pump handles events only when kPumpIntervalNs have passed since it last did and
// returns at once otherwise: a click, key or timer waits at most that long (plus one pump
// point), and the clock read is all a skipped pump costs.
class TWindowHost : public TEngineHost {
 public:
  static constexpr std::int64_t kPumpIntervalNs = 5'000'000;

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
  QElapsedTimer sinceHandled_;
  std::uint64_t pumpCalls_ = 0;
  std::uint64_t pumpsHandled_ = 0;
};
