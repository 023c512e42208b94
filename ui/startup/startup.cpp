// The application object made under a watch for the display failing to open.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "application.h"
#include "firstpaint.h"
#include "project.h"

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

// Why the display's platform plugin could not start, and which plugin it was. The plugin's own
// words where it gave them: its last message under its category ("could not connect to display
// :7", qt.qpa.xcb), or, where it spoke without one, the message just before the loader's report
// that the plugin was found but failed ("Failed to create wl_display"). Otherwise the loader's
// words ("Could not find the Qt platform plugin "wayland" in ""), or nothing. Once a plugin has
// said why, the loader's messages only repeat that it failed.
struct TPlatformReason {
  QString text;
  QString plugin;
  bool pluginMissing = false;
};

TPlatformReason PlatformReason() {
  const QList<TStartupMessage>& held = HeldMessages();
  TPlatformReason reason;
  bool foundButFailed = false;
  for (auto m = held.crbegin(); m != held.crend(); ++m) {
    const QByteArray category(m->category != nullptr ? m->category : "");
    const QString text = m->text.simplified();
    if (text.isEmpty()) continue;
    if (category.startsWith("qt.qpa.") && category != "qt.qpa.plugin") {
      return {text, QString::fromLatin1(category.mid(7).split('.').first()), false};
    }
    if (category == "qt.qpa.plugin") {
      if (reason.text.isEmpty()) {
        reason.text = text;
        reason.plugin = text.section(QLatin1Char('"'), 1, 1);
        foundButFailed = text.contains(QLatin1String("even though it was found"));
        reason.pluginMissing = !foundButFailed;
      }
      continue;
    }
    // Another message, said before the platform was tried, is passed over.
    if (reason.text.isEmpty()) continue;
    if (foundButFailed) reason.text = text;
    break;
  }
  return reason;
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

// The one line said when no display could be opened, named by the command, as every line the
// program writes is. The question about the display's variable is asked only when neither X's
// nor Wayland's is set and a plugin was there to use it: a plugin that could not be found is no
// matter of the display, and the line names the ones there are instead. Wayland's plugins read
// WAYLAND_DISPLAY, the others DISPLAY.
QByteArray NoDisplayLine(const QString& fatal) {
  const TPlatformReason reason = PlatformReason();
  QByteArray line = "quendril: cannot open a graphical display";
  if (!reason.text.isEmpty()) line += " (" + reason.text.toLocal8Bit() + ")";
  const QString available = AvailablePlugins(fatal);
  if (!available.isEmpty() && reason.pluginMissing)
    line += "; the platform plugins here are " + available.toLocal8Bit();
  line += "; the program needs one to run";
  if (!reason.pluginMissing && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    line += reason.plugin.startsWith(QLatin1String("wayland")) ? " (is WAYLAND_DISPLAY set?)"
                                                               : " (is DISPLAY set?)";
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

void QuitAtFirstPaintWhenAsked(QWidget& window) {
  if (qEnvironmentVariableIsEmpty("QUENDRIL_QUIT_AT_FIRST_PAINT")) return;
  AfterFirstPaint(window, [] {
    std::fflush(nullptr);
    std::_Exit(0);
  });
}

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
  previousHandler = qInstallMessageHandler(WatchStartup);
  auto application = std::make_unique<TApplication>(argc, argv);
  qInstallMessageHandler(previousHandler);
  for (const TStartupMessage& m : HeldMessages())
    qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
  HeldMessages().clear();
  return application;
}

std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument == "--help") {
      return "Usage: quendril [--help | --version | QT-OPTION...]\n"
             "Opens a window that splits up to four numbers into prime factors and shows their\n"
             "greatest common divisor.\n"
             "\n"
             "  --help     show this help and exit\n"
             "  --version  show the version and exit\n"
             "\n"
             "Qt's standard options apply, for example -display NAME (X11) and -platform NAME.\n"
             "See quendril(1).\n";
    }
    if (argument == "--version") {
      return "quendril " + std::string(kProjectVersion) +
             "\n"
             "Copyright (C) 2026 The Quendril developers\n"
             "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n";
    }
  }
  return std::nullopt;
}

int PrintAnswer(const std::string& answer) {
  errno = 0;
  std::fwrite(answer.data(), 1, answer.size(), stdout);
  // Written means flushed without error: an answer lost on a full disk is no success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "quendril: cannot write to standard output: %s\n",
                 errno != 0 ? std::strerror(errno) : "write error");
    return 1;
  }
  return 0;
}
