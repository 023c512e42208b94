// A frame with a caption set into its top edge, in the window's own colours.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

// An etched rectangle whose top edge runs through the middle of the caption, the caption at the
// left on the frame's background. Children keep the places they are given relative to the
// frame's top-left corner; nothing is laid out.
class TGroupBox : public QWidget {
  Q_OBJECT

 public:
  explicit TGroupBox(QWidget* parent);

  // The caption, drawn in the frame's font and text colour.
  QString title() const { return title_; }
  void setTitle(const QString& title);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
};
