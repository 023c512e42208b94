// The application object made under a watch for the display failing to open.
#include "startup.h"

#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>

namespace {

// Messages Qt writes while the application object is made, held back until it is clear whether
// the display opened: if it did they are written as usual, if not the one line replaces them.
struct TStartupMessage {
  QtMsgType type;
  // The context's strings are Qt's own literals, alive for the whole run.
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};

QList<TStartupMessage>& HeldMessages() {
  static QList<TStartupMessage> held;
  return held;
}

QtMessageHandler previousHandler = nullptr;

void WatchStartup(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt's only fatal message while the application object is made: no platform could start.
    std::fputs("Quendril: cannot open a graphical display; the program needs one to run "
               "(is DISPLAY set?)\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  HeldMessages().append(
      {type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
  previousHandler = qInstallMessageHandler(WatchStartup);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previousHandler);
  for (const TStartupMessage& m : HeldMessages())
    qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
  HeldMessages().clear();
  return application;
}
