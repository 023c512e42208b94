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

// What the display's platform plugin said last about why it could not start ("could not connect
// to display :7"), or else what the plugin loader said ("Could not find the Qt platform plugin
// "wayland" in """), or nothing. Once a plugin has said why, the loader's messages only repeat
// that it failed.
QString PlatformReason() {
  const QList<TStartupMessage>& held = HeldMessages();
  QString loader;
  for (auto m = held.crbegin(); m != held.crend(); ++m) {
    const QByteArray category(m->category != nullptr ? m->category : "");
    if (!category.startsWith("qt.qpa.") || m->text.isEmpty()) continue;
    if (category != "qt.qpa.plugin") return m->text.simplified();
    if (loader.isEmpty()) loader = m->text.simplified();
  }
  return loader;
}

// The plugins Qt lists in its fatal message ("Available platform plugins are: minimal, xcb."),
// or nothing.
QString AvailablePlugins(const QString& fatal) {
  static const QLatin1String kLead("Available platform plugins are:");
  const qsizetype at = fatal.indexOf(kLead);
  if (at < 0) return {};
  QString list = fatal.mid(at + kLead.size()).simplified();
  if (list.endsWith(QLatin1Char('.'))) list.chop(1);
  return list;
}

// The one line said when no display could be opened. The question about DISPLAY is asked only
// when neither X's nor Wayland's display variable is set: otherwise the reason says what failed.
QByteArray NoDisplayLine(const QString& fatal) {
  const QString reason = PlatformReason();
  QByteArray line = "Quendril: cannot open a graphical display";
  if (!reason.isEmpty()) line += " (" + reason.toLocal8Bit() + ")";
  const QString available = AvailablePlugins(fatal);
  if (!available.isEmpty() && reason.contains(QLatin1String("platform plugin")))
    line += "; the platform plugins here are " + available.toLocal8Bit();
  line += "; the program needs one to run";
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    line += " (is DISPLAY set?)";
  return line + "\n";
}

void WatchStartup(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt's only fatal message while the application object is made: no platform could start.
    const QByteArray line = NoDisplayLine(text);
    std::fputs(line.constData(), stderr);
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
