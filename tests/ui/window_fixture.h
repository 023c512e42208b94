// Shared by the window tests: a fresh, shown and active main window per test, and what they look at.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QBackingStore>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "Unit1.h"
#include "applicationsetup.h"
#include "errorbox.h"
#include "helpunit.h"
#include "palette.h"
#include "programicon.h"
#include "rows.h"
#include "window_waits.h"

// An 18-digit prime: about 5 x 10^8 trial divisors, far more than any test lets run.
inline constexpr const char* kLongPrime = "999999999999999989";

// The window as the program starts it: main window built and shown, the help window hidden.
inline void OpenWindows() {
  Running = 0;
  Busy = 0;
  Form1 = new TForm1;
  helpform = new Thelpform(Form1);
  Form1->show();
  Form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(Form1, kWindowWaitMs));
}

inline void CloseWindows() {
  delete helpform;
  helpform = nullptr;
  delete Form1;
  Form1 = nullptr;
  Running = 0;
  Busy = 0;
}

inline TEdit* EditOf(int row) { return Form1->RowEdit(row); }

inline TPaintBox* StripOf(int row) { return Form1->RowStrip(row); }

// Runs action from the factor command's first event pump that handles events. A fresh window's
// first pump point always handles them, so a run long enough to reach one sees the action.
inline void DuringRun(std::function<void()> action) {
  QTimer::singleShot(0, Form1, std::move(action));
}

// What the screen shows of widget right now, cut from the window's backing store (on the
// offscreen display, the screen itself) without repainting anything; on a scaled screen the
// image keeps the screen's pixels and ratio.
inline QImage OnScreen(QWidget* widget) {
  QWidget* window = widget->window();
  const auto* store = dynamic_cast<const QImage*>(window->backingStore()->paintDevice());
  if (store == nullptr) return QImage();
  const qreal ratio = window->devicePixelRatioF();
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  QImage part = store->copy(QRect((area.topLeft() * ratio), (area.size() * ratio)));
  part.setDevicePixelRatio(ratio);
  return part;
}

// True when every pixel of image has the colour of its first pixel.
inline bool Uniform(const QImage& image) {
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != first) return false;
  return true;
}

// Numbers stand at y = 10 and exponents at y = 0: in the 15-pixel strip font a digit's ink starts
// about two rows below its cell's top, so a raised digit has ink above this row and a digit on the
// line (from about row 12 down) has none.
inline constexpr int kRaisedBelowRow = 8;
inline constexpr int kFirstX = 5;

inline int CellWidth() {
  return QFontMetrics(Form1->PaintBox1->font()).horizontalAdvance(QLatin1Char('0'));
}

// Reads a strip image character cell by character cell from x = 5: "L" for ink on the line, "U"
// for raised ink, "." for an empty cell; trailing empty cells are dropped. The strip font is
// monospaced, so every digit and dot takes one cell. Cells are read without their edge columns,
// where a bold neighbour may reach over.
inline QString InkPattern(const QImage& image) {
  const qreal ratio = image.devicePixelRatio();
  const QColor ground = clBtnFace;
  const int w = CellWidth();
  auto inkIn = [&](int x0, int x1, int y0, int y1) {
    for (int y = qRound(y0 * ratio); y < qRound(y1 * ratio) && y < image.height(); ++y)
      for (int x = qRound(x0 * ratio); x < qRound(x1 * ratio) && x < image.width(); ++x)
        if (image.pixelColor(x, y) != ground) return true;
    return false;
  };
  const int height = qRound(image.height() / ratio);
  const int width = qRound(image.width() / ratio);
  if (inkIn(0, kFirstX, 0, height)) return QStringLiteral("ink left of x = 5");
  QString pattern;
  for (int x = kFirstX; x + w <= width; x += w) {
    if (inkIn(x + 1, x + w - 1, 0, kRaisedBelowRow))
      pattern += QLatin1Char('U');
    else if (inkIn(x + 1, x + w - 1, kRaisedBelowRow, height))
      pattern += QLatin1Char('L');
    else
      pattern += QLatin1Char('.');
  }
  while (pattern.endsWith(QLatin1Char('.'))) pattern.chop(1);
  return pattern;
}

// main() for one Qt Test class: the application set up as the program sets it up.
#define QUENDRIL_UI_TEST_MAIN(TestClass)         \
  int main(int argc, char* argv[]) {             \
    QApplication app(argc, argv);                \
    SetUpApplication();                          \
    TestClass test;                              \
    return QTest::qExec(&test, argc, argv);      \
  }
