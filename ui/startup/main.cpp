// Start-up: the application object, the main window, the event loop; the hidden help window once
// the main window has been painted.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "applicationsetup.h"
#include "firstpaint.h"
#include "helpunit.h"
#include "startup.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  // --help and --version are answered before Qt opens a display, so they work without one.
  if (const std::optional<std::string> answer = CommandLineAnswer(argc, argv))
    return PrintAnswer(*answer);
  const std::unique_ptr<QApplication> application = OpenApplication(argc, argv);
  SetUpApplication();

  Form1 = new TForm1;
  // The help window stays hidden until asked for: it is built right after the main window's
  // first paint, so that the program is on screen sooner. (Until then the help command finds no
  // help window and does nothing.)
  AfterFirstPaint(*Form1, [] { helpform = new Thelpform(Form1); });
  QuitAtFirstPaintWhenAsked(*Form1);
  Form1->show();
  const int result = QApplication::exec();

  // The help window goes first; the event loop has ended, so no handler of either is running.
  delete helpform;
  helpform = nullptr;
  delete Form1;
  Form1 = nullptr;
  return result;
}
