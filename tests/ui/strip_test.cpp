// The factor strips: where the ink of numbers, dots and raised exponents falls, and when it shows.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFontMetrics>
#include <QTest>

#include "palette.h"
#include "window_fixture.h"

namespace {

// Puts number in row A and runs the factor command. click() runs it before returning, so the
// status text can be checked on the next line.
void FactorInRowA(const QString& number) {
  Form1->Edit1->setText(number);
  Form1->BitBtn3->click();
  QCOMPARE(Form1->msgText->text(), QStringLiteral("OK"));
}

}  // namespace

// Qt Test calls init() and cleanup() round each test function and each data row, so every strip
// read here belongs to a newly built window.
class StripTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { OpenWindows(); }
  void cleanup() { CloseWindows(); }

  void inkPattern_data();
  void inkPattern();
  void repaintDrawsFromTheTable();
  void blankingShowsAtOnceAndIsNotKept();
  void clearFactorsShowsAtOnce();
  void textOutIsOpaqueAndAnchoredTopLeft();
  void drawingIsCutAtTheStripEdge();
};

// A pattern has one letter per character cell. A dot's ink lies on the line and counts as L, and
// an exponent of 1 is not drawn: 3072 is 2^10.3, so 2, raised 1, raised 0, dot, 3 give LUULL.
void StripTest::inkPattern_data() {
  QTest::addColumn<QString>("number");
  QTest::addColumn<QString>("pattern");
  // 2 with a raised 3, dot, 3 with a raised 2, dot, 5.
  QTest::newRow("360 = 2^3.3^2.5") << "360" << "LULLULL";
  QTest::newRow("prime 97 alone, no dot") << "97" << "LL";
  QTest::newRow("13-digit prime") << "1000000000039" << QString(13, QLatin1Char('L'));
  QTest::newRow("2^59 two raised digits") << "576460752303423488" << "LUU";
  QTest::newRow("2^10.3 raised 10 then more") << "3072" << "LUULL";
  QTest::newRow("four primes, exponents 1")
      << "600851475143" << QString(16, QLatin1Char('L'));  // 71.839.1471.6857
  // 2.3.5.7.11.13.17.19.23.29.31.37.41.43.47: 26 digits and 14 dots.
  QTest::newRow("first fifteen primes") << "614889782588491410" << QString(40, QLatin1Char('L'));
}

void StripTest::inkPattern() {
  QFETCH(QString, number);
  QFETCH(QString, pattern);
  // InkPattern() steps by the width of 0, so a dot of another width would shift the cells after it
  // and spoil the patterns compared below.
  QCOMPARE(QFontMetrics(Form1->PaintBox1->font()).horizontalAdvance(QLatin1Char('.')), CellWidth());
  FactorInRowA(number);
  // The command drew the strip on the screen itself, before any repaint.
  QCOMPARE(InkPattern(OnScreen(Form1->PaintBox1)), pattern);
  // A repaint draws the same.
  QCOMPARE(InkPattern(Form1->PaintBox1->grab().toImage()), pattern);
  for (int row = 2; row <= kRowCount; ++row) QVERIFY(Uniform(StripOf(row)->grab().toImage()));
}

void StripTest::repaintDrawsFromTheTable() {
  FactorInRowA(QStringLiteral("360"));
  Rows[1].Exponent[3] = 0;  // the table now ends after 3^2
  Form1->PaintBox1->update();
  // update() only queues the repaint, so the check is retried while events run. Of LULLULL the
  // last dot and the 5 are gone: the dot goes with the factor after it.
  QTRY_COMPARE(InkPattern(OnScreen(Form1->PaintBox1)), QStringLiteral("LULLU"));
  Rows[1].Exponent[1] = 0;  // no factorisation at all
  Form1->PaintBox1->update();
  QTRY_VERIFY(Uniform(OnScreen(Form1->PaintBox1)));
}

void StripTest::blankingShowsAtOnceAndIsNotKept() {
  FactorInRowA(QStringLiteral("360"));
  Form1->PaintBox1->Blank();
  // No events run between Blank() and this line, and OnScreen() does not repaint, so the blank
  // must already be in the backing store.
  QVERIFY(Uniform(OnScreen(Form1->PaintBox1)));
  // The table still holds 360, and the next repaint draws it again.
  Form1->PaintBox1->update();
  QTRY_COMPARE(InkPattern(OnScreen(Form1->PaintBox1)), QStringLiteral("LULLULL"));
}

void StripTest::clearFactorsShowsAtOnce() {
  FactorInRowA(QStringLiteral("360"));
  ClearFactors(1);
  QVERIFY(Uniform(OnScreen(Form1->PaintBox1)));
  QCOMPARE(Rows[1].Exponent[1], 0);
  QCOMPARE(Rows[1].Factor[1], 2);  // factors stay; only the exponents go
  QCOMPARE(Form1->Edit1->text(), QStringLiteral("360"));
}

void StripTest::textOutIsOpaqueAndAnchoredTopLeft() {
  TCanvas& canvas = Form1->PaintBox1->Canvas();
  const QFontMetrics metrics(canvas.Font);
  const QRect cell(100, 3, metrics.horizontalAdvance(QLatin1Char('8')), metrics.height());
  canvas.BrushColor = clInfoBk;
  canvas.TextOut(cell.left(), cell.top(), "8");
  canvas.BrushColor = clBtnFace;
  QCOMPARE(canvas.TextWidth("88"), 2 * cell.width());

  const QImage shown = OnScreen(Form1->PaintBox1);
  const qreal ratio = shown.devicePixelRatio();
  QRect ink;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      // Pixels of a scaled screen are brought back to logical coordinates: at ratio 1.5 pixel 150
      // becomes 100, the cell's first column.
      const QPoint logical(qFloor(x / ratio), qFloor(y / ratio));
      if (cell.contains(logical)) {
        QVERIFY2(c != clBtnFace, "the whole cell takes the brush");
        if (c != clInfoBk) ink |= QRect(logical, QSize(1, 1));
      } else {
        QVERIFY2(c == clBtnFace, "nothing is drawn outside the cell");
      }
    }
  QVERIFY(!ink.isEmpty());
  QVERIFY(cell.contains(ink));
  // The glyph hangs from the cell's top: its ink ends within the ascent.
  QVERIFY(ink.bottom() < cell.top() + metrics.ascent() + 1);
}

void StripTest::drawingIsCutAtTheStripEdge() {
  TPaintBox* strip = Form1->PaintBox1;
  const QImage frameBefore = OnScreen(Form1->GroupBox1);
  // Starts four pixels from the right edge, so that the text must run past it. The group box is
  // compared, not the strip, to catch ink that lands beside the strip.
  strip->Canvas().TextOut(strip->Width() - 4, 10, "88888888");
  const QImage frameAfter = OnScreen(Form1->GroupBox1);
  const QRect stripArea = strip->geometry();
  const qreal ratio = frameAfter.devicePixelRatio();
  int changedInside = 0;
  for (int y = 0; y < frameAfter.height(); ++y)
    for (int x = 0; x < frameAfter.width(); ++x) {
      if (frameAfter.pixel(x, y) == frameBefore.pixel(x, y)) continue;
      QVERIFY2(stripArea.contains(QPoint(qFloor(x / ratio), qFloor(y / ratio))),
               "ink outside the strip");
      ++changedInside;
    }
  // Without this the loop would also pass if nothing had been drawn.
  QVERIFY(changedInside > 0);
}

QUENDRIL_UI_TEST_MAIN(StripTest)
#include "strip_test.moc"
