// The window font families resolve to the installed metric-compatible fonts, at the asked height.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include "fonts.h"

class FontsTest : public QObject {
  Q_OBJECT

 private slots:
  void familiesResolve_data();
  void familiesResolve();
};

void FontsTest::familiesResolve_data() {
  // The bitmap sans has one strike, 13 pixels from top to bottom; it serves smaller character
  // heights on an unscaled screen only. On a scaled screen its glyphs would stay small while the
  // text advances grow, so the scalable sans takes over there.
  const bool scaled = qApp->devicePixelRatio() != 1.0;
  const QString bitmapOrSans = scaled ? "Liberation Sans" : "MS Sans Serif";

  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<QString>("resolved");
  QTest::addColumn<int>("resolvedHeight");

  // Metric-compatible stand-ins, asked for by name so that no other alias wins.
  QTest::newRow("Arial 13, window text") << "Arial" << 13 << false << "Liberation Sans" << 13;
  QTest::newRow("Arial 16 bold, status line") << "Arial" << 16 << true << "Liberation Sans" << 16;
  QTest::newRow("Courier 16, entry field") << "Courier" << 16 << false << "Liberation Mono" << 16;
  QTest::newRow("Courier 15 bold, strip") << "Courier" << 15 << true << "Liberation Mono" << 15;

  // The dialog sans: its strike below 13 pixels, the scalable sans from 13 up.
  QTest::newRow("MS Sans Serif 10, help window")
      << "MS Sans Serif" << 10 << false << bitmapOrSans << (scaled ? 10 : 13);
  QTest::newRow("MS Sans Serif 12, largest the strike serves")
      << "MS Sans Serif" << 12 << false << bitmapOrSans << (scaled ? 12 : 13);
  QTest::newRow("MS Sans Serif 13, smallest it does not")
      << "MS Sans Serif" << 13 << false << "Liberation Sans" << 13;
  QTest::newRow("MS Sans Serif 15, frame captions")
      << "MS Sans Serif" << 15 << false << "Liberation Sans" << 15;

  QTest::newRow("other family as it stands")
      << "Liberation Serif" << 14 << false << "Liberation Serif" << 14;
}

void FontsTest::familiesResolve() {
  QFETCH(QString, family);
  QFETCH(int, height);
  QFETCH(bool, bold);
  QFETCH(QString, resolved);
  QFETCH(int, resolvedHeight);

  const QFontInfo info(MakeFont(family.toStdString(), height, bold));
  QCOMPARE(info.family(), resolved);
  QCOMPARE(info.pixelSize(), resolvedHeight);
  QCOMPARE(info.bold(), bold);
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LoadFonts();
  FontsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "fonts_test.moc"
