// The application object made under a watch for the display failing to open.
#include "startup.h"

#include <QByteArray>
#include <QList>
#include <cstdio>
#include <cstdlib>

#include "keyorder.h"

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

// What the display's platform plugin said last about why it could not start ("could not connect
// to display :7"), or nothing; the plugin loader's own messages only repeat that it failed.
QString PlatformReason() {
  const QList<TStartupMessage>& held = HeldMessages();
  for (auto m = held.crbegin(); m != held.crend(); ++m) {
    const QByteArray category(m->category != nullptr ? m->category : "");
    if (category.startsWith("qt.qpa.") && category != "qt.qpa.plugin" && !m->text.isEmpty())
      return m->text.simplified();
  }
  return {};
}

void WatchStartup(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt's only fatal message while the application object is made: no platform could start.
    const QString reason = PlatformReason();
    const QByteArray because =
        reason.isEmpty() ? QByteArray() : " (" + reason.toLocal8Bit() + ")";
    std::fprintf(stderr,
                 "Quendril: cannot open a graphical display%s; the program needs one to run "
                 "(is DISPLAY set?)\n",
                 because.constData());
    std::fflush(stderr);
    std::_Exit(1);
  }
  HeldMessages().append(
      {type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
  previousHandler = qInstallMessageHandler(WatchStartup);
  auto application = std::make_unique<TApplication>(argc, argv);
  qInstallMessageHandler(previousHandler);
  for (const TStartupMessage& m : HeldMessages())
    qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
  HeldMessages().clear();
  return application;
}
