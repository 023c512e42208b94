// The fixed palette every window and control starts from.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette.h"

// Builds the light palette from one window grey, 239, deriving the bevel shades by scaling it and
// setting the other roles outright. Colours go in for all groups first, the disabled group's
// exceptions next, and a last pass marks each entry as explicitly set.
QPalette FixedPalette() {
  const QColor ground(239, 239, 239);
  const QColor dark = ground.darker(150);
  const QColor shadow = dark.darker(135);
  const QColor disabledText(190, 190, 190);
  QColor placeholder(Qt::black);
  placeholder.setAlpha(128);
  // Lightening 239 by 150 percent overshoots 255 and is capped, so the Light role comes out pure
  // white.
  QPalette p(Qt::black, ground, ground.lighter(150), dark, ground.darker(130), Qt::black,
             Qt::white, Qt::white, ground);
  p.setColor(QPalette::Midlight, ground.darker(130).lighter(110));
  p.setColor(QPalette::Shadow, shadow);
  p.setColor(QPalette::ButtonText, Qt::black);
  p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
  p.setColor(QPalette::Highlight, QColor(48, 140, 198));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, clInfoBk);
  p.setColor(QPalette::ToolTipText, Qt::black);
  p.setColor(QPalette::Link, clBlue);
  p.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
  p.setColor(QPalette::PlaceholderText, placeholder);
  // The two-argument setColor above writes all groups at once, so these disabled colours must come
  // after it or be overwritten.
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabledText);
  p.setColor(QPalette::Disabled, QPalette::Base, ground);
  p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
  p.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
  // Set once more one by one, so that every role of every group counts as the program's own.
  for (int g = 0; g < QPalette::NColorGroups; ++g)
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto group = static_cast<QPalette::ColorGroup>(g);
      const auto role = static_cast<QPalette::ColorRole>(r);
      // Writing a brush back unchanged still sets its bit in the resolve mask, which Qt consults
      // when merging palettes; NoRole lies within the counted range and is skipped.
      if (role != QPalette::NoRole) p.setBrush(group, role, p.brush(group, role));
    }
  return p;
}
