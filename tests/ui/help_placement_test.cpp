// Where the help window comes up: at its designed place where that lies on the main window's
// screen, otherwise moved wholly onto that screen. Run once per screen layout (tests/ui/screens/).
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "fonts.h"
#include "helpunit.h"
#include "window_waits.h"

namespace {

// The layout of the screens this run has, as "WxH+X+Y" joined by spaces.
QString ScreenLayout() {
  QStringList screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect g = screen->geometry();
    screens << QStringLiteral("%1x%2+%3+%4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
  }
  return screens.join(QLatin1Char(' '));
}

// One showing of the help window: the main window's place, where the user had left the help
// window before (or nothing for the designed place), and where its frame must come up.
struct TPlacementCase {
  const char* name;
  QPoint main;
  std::optional<QPoint> movedTo;
  QPoint expected;
};

struct TLayoutCases {
  const char* layout;
  std::vector<TPlacementCase> cases;
};

// The outer frame is 505 x 548 where the display draws no frame (the layouts in screens/), so the
// designed one counts.
const std::vector<TLayoutCases>& PlacementCases() {
  static const std::vector<TLayoutCases> table = {
      {"1280x1024+0+0",
       {
           {"designed place fits", {20, 20}, std::nullopt, {638, 130}},
           {"a place the user chose stays", {20, 20}, QPoint(40, 300), {40, 300}},
           {"user's place over the bottom right corner comes back in", {20, 20}, QPoint(900, 600),
            {1280 - 505, 1024 - 548}},
           {"user's place above and left of the screen comes back in", {20, 20},
            QPoint(-100, -50), {0, 0}},
       }},
      // The offscreen display's own screen, where every other window test runs. It draws a frame
      // of 2 pixels all round, known only once the window has been shown: the first showing
      // counts with the designed one, a later one with the real one.
      {"800x800+0+0",
       {
           {"right edge off the offscreen display's screen moves left", {20, 20}, std::nullopt,
            {800 - 505, 130}},
           {"moved by the user off the offscreen display's screen: back by its real frame",
            {20, 20}, QPoint(600, 130), {800 - (489 + 2 + 2), 130}},
       }},
      {"1024x768+0+0",
       {
           {"right edge off a 1024 x 768 screen moves left", {20, 20}, std::nullopt,
            {1024 - 505, 130}},
       }},
      {"480x400+0+0",
       {
           {"larger than the screen: top left corner", {0, 0}, std::nullopt, {0, 0}},
       }},
      {"1280x1024+0+0 1024x768+1280+0",
       {
           {"main window on the large left screen: designed place", {100, 100}, std::nullopt,
            {638, 130}},
           {"main window on the small right screen: moved onto it", {1400, 100}, std::nullopt,
            {1280, 130}},
           {"user's place on the other screen follows the main window", {1400, 100},
            QPoint(100, 100), {1280, 100}},
       }},
  };
  return table;
}

}  // namespace

Q_DECLARE_METATYPE(std::optional<QPoint>)

class HelpPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void placeWithin_data();
  void placeWithin();
  void helpOnMainWindowsScreen_data();
  void helpOnMainWindowsScreen();
};

void HelpPlacementTest::placeWithin_data() {
  QTest::addColumn<QRect>("outer");
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QPoint>("expected");
  const QRect small(0, 0, 1024, 768);
  const QRect right(1280, 0, 1024, 768);
  QTest::newRow("inside stays") << QRect(638, 130, 505, 548) << QRect(0, 0, 1280, 1024)
                                << QPoint(638, 130);
  QTest::newRow("touching every edge stays") << QRect(0, 0, 1024, 768) << small << QPoint(0, 0);
  QTest::newRow("one pixel over the right edge") << QRect(520, 130, 505, 548) << small
                                                  << QPoint(519, 130);
  QTest::newRow("over the right edge") << QRect(638, 130, 505, 548) << small << QPoint(519, 130);
  QTest::newRow("over the bottom edge") << QRect(100, 300, 505, 548) << small << QPoint(100, 220);
  QTest::newRow("over the left and top edges") << QRect(-20, -5, 505, 548) << small
                                                << QPoint(0, 0);
  QTest::newRow("wider than the screen") << QRect(50, 10, 1100, 500) << small << QPoint(0, 10);
  QTest::newRow("taller than the screen") << QRect(50, 10, 500, 800) << small << QPoint(50, 0);
  QTest::newRow("left of a second screen") << QRect(638, 130, 505, 548) << right
                                           << QPoint(1280, 130);
  QTest::newRow("right of a second screen") << QRect(2000, 130, 505, 548) << right
                                            << QPoint(1799, 130);
  QTest::newRow("screen with a panel on top") << QRect(638, 10, 505, 548)
                                              << QRect(0, 32, 1280, 992) << QPoint(638, 32);
}

void HelpPlacementTest::placeWithin() {
  QFETCH(QRect, outer);
  QFETCH(QRect, screen);
  QFETCH(QPoint, expected);
  QCOMPARE(PlaceWithin(outer, screen), expected);
}

void HelpPlacementTest::helpOnMainWindowsScreen_data() {
  QTest::addColumn<QPoint>("mainAt");
  QTest::addColumn<std::optional<QPoint>>("movedTo");
  QTest::addColumn<QPoint>("expected");
  const QString layout = ScreenLayout();
  for (const TLayoutCases& cases : PlacementCases()) {
    if (layout != QLatin1String(cases.layout)) continue;
    for (const TPlacementCase& c : cases.cases)
      QTest::newRow(c.name) << c.main << c.movedTo << c.expected;
    return;
  }
  QFAIL(qPrintable(QStringLiteral("no cases for the screens %1").arg(layout)));
}

void HelpPlacementTest::helpOnMainWindowsScreen() {
  QFETCH(QPoint, mainAt);
  QFETCH(std::optional<QPoint>, movedTo);
  QFETCH(QPoint, expected);
  QWidget main;
  main.setGeometry(QRect(mainAt, QSize(300, 200)));
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main, kWindowWaitMs));
  Thelpform help(&main);
  if (movedTo) {
    // Shown once and moved by the user, as a window manager would, then sent away.
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help, kWindowWaitMs));
    help.move(*movedTo);
    QTRY_COMPARE(help.pos(), *movedTo);
    help.FormHide();
  }
  help.show();
  QVERIFY(QTest::qWaitForWindowExposed(&help, kWindowWaitMs));
  // Once the window system has told where the window is (some displays tell it later).
  QTRY_COMPARE(help.pos(), expected);
  // Seen from the window system too, and on the main window's screen.
  QTRY_COMPARE(help.windowHandle()->framePosition(), expected);
  QCOMPARE(help.screen(), main.screen());
  QVERIFY(!main.isEnabled());
  help.FormHide();
  QVERIFY(main.isEnabled());
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LoadFonts();
  HelpPlacementTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "help_placement_test.moc"
