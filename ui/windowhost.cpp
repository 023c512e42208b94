// What the engine writes lands in the window's labels; its pump runs Qt's event handling.
#include "windowhost.h"

#include <QCoreApplication>

#include "qtext.h"

TWindowHost::TWindowHost(QLabel& status, TGroupBox& resultFrame, QLabel& result)
    : status_(status), resultFrame_(resultFrame), result_(result) {}

void TWindowHost::SetStatus(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != status_.text()) status_.setText(t);
}

void TWindowHost::ProcessMessages() {
  ++pumpCalls_;
  if (sinceHandled_.isValid() && sinceHandled_.nsecsElapsed() < kPumpIntervalNs) return;
  ++pumpsHandled_;
  // Handlers run in here may take long themselves (an error box, a nested command that returns
  // at once); the interval counts from when this pump is done.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  sinceHandled_.start();
}

void TWindowHost::SetGcdCaption(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != resultFrame_.title()) resultFrame_.setTitle(t);
}

void TWindowHost::SetGcdResult(std::string_view text) {
  const QString t = FromUtf8(text);
  if (t != result_.text()) result_.setText(t);
}
