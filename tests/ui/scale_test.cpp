// Pictures and lines on scaled screens: the logo and the icon come from shapes or large masters,
// never from a small picture blown up, and the help text keeps its border. Run at every scale.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>

#include "logo.h"
#include "window_fixture.h"

namespace {

// The colours in image.
int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

}  // namespace

class ScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { OpenWindows(); }
  void cleanup() { CloseWindows(); }

  void logoDrawnForTheScreen();
  void iconHasEverySize();
  void helpTextKeepsItsBorder();
  void helpTextBorderIsEvenOnEverySide();
};

void ScaleTest::logoDrawnForTheScreen() {
  const QImage shown = OnScreen(Form1->Image1);
  const qreal ratio = shown.devicePixelRatio();
  const QImage picture = Form1->Image1->Picture().toImage();
  QCOMPARE(shown.size(), (QSizeF(79, 19) * ratio).toSize());
  // The mark's squares in the buttons' colours at their centres, the window's ground at the
  // lower-left corner, whatever the scale.
  auto at = [&](double x, double y) { return shown.pixelColor(qFloor(x * ratio), qFloor(y * ratio)); };
  QCOMPARE(at(4, 5), QColor(0, 0, 255));
  QCOMPARE(at(11, 5), QColor(255, 0, 0));
  QCOMPARE(at(4, 12), QColor(0, 128, 0));
  QCOMPARE(at(11, 12), QColor(128, 0, 128));
  QCOMPARE(at(0.2, 18.5), clBtnFace);
  if (ratio == 1.0) {
    // At its own size the pixel picture is shown as it is: only its few colours.
    QVERIFY(ColourCount(shown) <= ColourCount(picture) + 1);
    return;
  }
  // Scaled, the lettering is drawn smooth for the screen's pixels: a blown-up picture would keep
  // the picture's handful of colours, smooth edges bring in many shades between ink and ground.
  const QImage lettering = shown.copy(QRect(QPoint(qRound(17 * ratio), 0),
                                            QSize(qRound(61 * ratio), shown.height())));
  QVERIFY2(ColourCount(lettering) > 12,
           qPrintable(QString::number(ColourCount(lettering)) + " colours in the lettering"));
}

void ScaleTest::iconHasEverySize() {
  // Until the window is on screen its icon holds the sizes up to 64 pixels, the same pictures.
  const QList<QSize> small = SmallProgramIcon().availableSizes();
  for (int size : {16, 22, 24, 32, 48, 64})
    QVERIFY2(small.contains(QSize(size, size)), qPrintable(QString::number(size)));
  QVERIFY(!small.contains(QSize(128, 128)) && !small.contains(QSize(256, 256)));
  QCOMPARE(small.value(0), QSize(32, 32));
  // Once painted, the window and the application (for windows without an icon of their own)
  // take every size.
  QTRY_VERIFY(Form1->windowIcon().availableSizes().contains(QSize(256, 256)));
  QCOMPARE(QApplication::windowIcon().availableSizes(), Form1->windowIcon().availableSizes());
  const QList<QSize> sizes = Form1->windowIcon().availableSizes();
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
  // The 32-pixel picture comes first: where one size is asked for without a hint, it is that one.
  QCOMPARE(sizes.value(0), QSize(32, 32));
  // A large icon is drawn at its own size, not a 32-pixel picture blown up.
  const QImage big = Form1->windowIcon().pixmap(QSize(256, 256), 1.0).toImage();
  QCOMPARE(big.size(), QSize(256, 256));
  QVERIFY(ColourCount(big) > 20);
}

void ScaleTest::helpTextKeepsItsBorder() {
  helpform->show();
  QVERIFY(QTest::qWaitForWindowExposed(helpform, kWindowWaitMs));
  QPlainTextEdit* memo = helpform->Memo1;
  const QImage shown = OnScreen(memo);
  const qreal ratio = shown.devicePixelRatio();
  const int w = shown.width();
  const int h = shown.height();
  const QColor border(160, 160, 160);
  // Halfway along each side, one of the outermost device pixels (the box's edges fall between
  // device pixels at 1.5, and the cut from the screen rounds) is the border's.
  const int reach = qCeil(ratio) + 1;
  auto borderNear = [&](QPoint p, QPoint inward) {
    for (int i = 0; i < reach; ++i)
      if (shown.pixelColor(p + inward * i) == border) return true;
    return false;
  };
  QVERIFY2(borderNear({w / 2, 0}, {0, 1}), "top");
  QVERIFY2(borderNear({w / 2, h - 1}, {0, -1}), "bottom");
  QVERIFY2(borderNear({0, h / 2}, {1, 0}), "left");
  QVERIFY2(borderNear({w - 1, h / 2}, {-1, 0}), "right");
  // And just inside it, the text's white ground.
  QCOMPARE(shown.pixelColor(w / 2, qCeil(2 * ratio)), QColor(Qt::white));
  helpform->FormHide();
}

void ScaleTest::helpTextBorderIsEvenOnEverySide() {
  helpform->show();
  QVERIFY(QTest::qWaitForWindowExposed(helpform, kWindowWaitMs));
  QCoreApplication::processEvents();
  // The help window as the screen shows it, and the text's box in its device pixels.
  const QImage shown = OnScreen(helpform);
  const qreal ratio = shown.devicePixelRatio();
  const QRect box = helpform->Memo1->geometry();
  const QColor border(160, 160, 160);
  // The border pixels met on a line across one side, from a little outside the box to a little
  // inside it.
  const int reach = qCeil(3 * ratio);
  auto across = [&](QPoint edge, QPoint inward) {
    int count = 0;
    for (int i = -reach; i <= reach; ++i) {
      const QPoint p = edge + inward * i;
      if (shown.rect().contains(p) && shown.pixelColor(p) == border) ++count;
    }
    return count;
  };
  const int midX = qRound((box.left() + box.width() / 2.0) * ratio);
  const int midY = qRound((box.top() + box.height() / 2.0) * ratio);
  const int top = across({midX, qRound(box.top() * ratio)}, {0, 1});
  const int bottom = across({midX, qRound((box.bottom() + 1) * ratio)}, {0, -1});
  const int left = across({qRound(box.left() * ratio), midY}, {1, 0});
  const int right = across({qRound((box.right() + 1) * ratio), midY}, {-1, 0});
  const QString widths = QStringLiteral("top %1, right %2, bottom %3, left %4 device pixels")
                             .arg(top).arg(right).arg(bottom).arg(left);
  QVERIFY2(top >= 1 && top == bottom && top == left && top == right, qPrintable(widths));
  helpform->FormHide();
}

QUENDRIL_UI_TEST_MAIN(ScaleTest)
#include "scale_test.moc"
