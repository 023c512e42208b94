// The yardstick for the program's start-up: a bare Qt window, an application object and one empty
// top-level widget the size of the main window, shown. With --text the window also shows one line
// of text in the default font, so the desktop's font set-up (reading the font configuration,
// listing the fonts, one font engine) is part of the yardstick. Like the program, it ends as soon
// as the window has been painted for the first time (status 0, nothing torn down) when
// QUENDRIL_QUIT_AT_FIRST_PAINT is set.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class TBareWindow : public QWidget {
 protected:
  bool event(QEvent* event) override {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      if (!qEnvironmentVariableIsEmpty("QUENDRIL_QUIT_AT_FIRST_PAINT")) {
        QTimer::singleShot(0, [] {
          std::fflush(nullptr);
          std::_Exit(0);
        });
      }
    }
    return handled;
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TBareWindow window;
  window.resize(521, 510);  // the main window's client area
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
    auto* line = new QLabel(QStringLiteral("voer getallen in"), &window);
    line->move(13, 390);
  }
  window.show();
  return QApplication::exec();
}
