// A row's factor strip: the paint box under a row's entry field, which knows its row.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "paintbox.h"

// Shows the factorisation of one row (1 to 4); what reads the strip (assistive technology, the
// copy menu) learns the row from the strip itself.
class TRowStrip : public TPaintBox {
  Q_OBJECT

 public:
  TRowStrip(QWidget* parent, std::uint8_t row) : TPaintBox(parent), row_(row) {}

  std::uint8_t Row() const { return row_; }

 private:
  const std::uint8_t row_;
};
