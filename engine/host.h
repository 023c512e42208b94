// The engine's only way to the window: what it reads, writes and pumps, with no toolkit behind it.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// One row's entry field: the engine reads the typed number and empties it.
class TEntryField {
 public:
  virtual ~TEntryField() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
};

// One row's factor strip: the engine blanks it at once, without waiting for a repaint.
class TFactorStrip {
 public:
  virtual ~TFactorStrip() = default;
  virtual void Blank() = 0;
};

// The rest of the window the engine touches: the status line, the event pump and the result frame.
class TEngineHost {
 public:
  virtual ~TEngineHost() = default;
  // Sets the status line's caption.
  virtual void SetStatus(std::string_view text) = 0;
  // Handles pending user-interface events and returns; any handler of the window may run inside it.
  virtual void ProcessMessages() = 0;
  // Sets the caption of the result frame ("gcd", "gcd(A,B)", ...).
  virtual void SetGcdCaption(std::string_view text) = 0;
  // Sets the result field's text (empty, or the gcd in decimal).
  virtual void SetGcdResult(std::string_view text) = 0;
};
