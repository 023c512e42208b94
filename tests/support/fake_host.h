// Small stand-ins for the window, so that the engine runs without one: the engine tests watch and
// act during a pump, the entry fuzz target reads what the engine wrote, and the window benchmark
// times the engine alone against the real window. And a relay that sits between the engine and
// the real window, for the window tests and the benchmark to watch what passes.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rows.h"

class FakeEdit : public TEntryField {
 public:
  std::string text;
  std::string Text() const override { return text; }
  void SetText(std::string_view t) override { text = t; }
};

class FakeStrip : public TFactorStrip {
 public:
  int blanks = 0;
  void Blank() override { ++blanks; }
};

class FakeHost : public TEngineHost {
 public:
  std::string status = "voer getallen in";
  std::vector<std::string> statusLog;
  std::string caption = "ggd";
  std::string result;
  int pumps = 0;
  // Runs inside each pump with the pump's number, counted from 1.
  std::function<void(int)> onPump;

  void SetStatus(std::string_view text) override {
    status = text;
    statusLog.push_back(status);
  }
  void ProcessMessages() override {
    ++pumps;
    if (onPump) onPump(pumps);
  }
  void SetGcdCaption(std::string_view text) override { caption = text; }
  void SetGcdResult(std::string_view text) override { result = text; }
};

// Passes every call on to another host (the real window's, say); a test or benchmark overrides
// the calls it watches and passes those on itself.
class RelayHost : public TEngineHost {
 public:
  explicit RelayHost(TEngineHost& to) : to_(to) {}
  void SetStatus(std::string_view text) override { to_.SetStatus(text); }
  void ProcessMessages() override { to_.ProcessMessages(); }
  void SetGcdCaption(std::string_view text) override { to_.SetGcdCaption(text); }
  void SetGcdResult(std::string_view text) override { to_.SetGcdResult(text); }

 protected:
  TEngineHost& to_;
};

// Holds a run at its first pump point: passes the pump on to the other host again and again, so
// that the window goes on looking for and handling what arrives while the run stands still, until
// settled() holds or the run has been stopped. A test that needs a run to be still going when
// something arrives holds it so: the run then lasts as many pumps as the test needs, however fast
// the machine computes or however little time a busy machine gives it. settled() also bounds the
// hold, should what the test waits for never come (the test then finds it missing).
class HoldingHost : public RelayHost {
 public:
  HoldingHost(TEngineHost& to, std::function<bool()> settled)
      : RelayHost(to), settled_(std::move(settled)) {}
  bool held = false;

  void ProcessMessages() override {
    to_.ProcessMessages();
    if (held) return;
    held = true;
    while (Running == 1 && !settled_()) to_.ProcessMessages();
  }

 private:
  std::function<bool()> settled_;
};

// A freshly bound table on fakes, as the window would have it right after start-up.
struct FakeWindow {
  FakeHost host;
  std::array<FakeEdit, kRowCount> edits;
  std::array<FakeStrip, kRowCount> strips;

  FakeWindow() {
    Bind();
    Running = 0;
    Busy = 0;
  }
  // Binds the rows to these fakes again, every slot emptied, after another window had them.
  void Bind() {
    BindRows(host, {&edits[0], &edits[1], &edits[2], &edits[3]},
             {&strips[0], &strips[1], &strips[2], &strips[3]});
  }
  FakeEdit& Edit(int row) { return edits[row - 1]; }
};

// The row's factorisation as "p^e" pieces joined by "*", e.g. "2^3*3^2*5"; "" when slot 1 is empty.
inline std::string TableText(int row) { return PowersText(PrimePowers(Rows[row]), "^", "*"); }
