// The logo picture: drawn at its own size, one colour see-through, and clickable.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <functional>

// Sizes itself to its picture. Pixels of the colour of the picture's lower-left pixel are not
// drawn, so the window shows through there. A left click (press and release on the picture)
// announces Clicked.
class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent);

  // Draws the picture from shapes, in its own size's coordinates; used instead of the picture on a
  // screen whose pixels are not the window's (a scale factor), so that it is not blown up.
  std::function<void(QPainter&)> DrawScaled;

  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }

  // Clicks the picture as the mouse does.
  void Click() { emit Clicked(); }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  bool pressed_ = false;
};
