// The main window's commands: where the buttons drive the engine.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "convert.h"
#include "errorbox.h"
#include "factorize.h"
#include "gcd.h"
#include "helpunit.h"
#include "paintfactors.h"
#include "project.h"
#include "rows.h"
#include "utf8text.h"

void TForm1::BitBtn3Click() {
  if (Busy == 1) return;
  Busy = 1;
  try {
    for (std::uint8_t row = 1; row <= kRowCount; ++row) {
      Factorize(row);
      PaintFactors(*RowStrip(row), row);
    }
    ComputeGcd();
  } catch (const TConversionError& error) {
    // A text the conversion rejects (only a paste can make one) ends the command at its row. No
    // error may leave a Qt handler, so the box the event loop would show comes up here, with
    // the command already over.
    Busy = 0;
    ShowErrorBox(FromUtf8(error.Message()));
  }
  Busy = 0;
  if (closeRequested_) {
    closeRequested_ = false;
    closingItself_ = true;
    close();
    closingItself_ = false;
  }
}

void TForm1::BitBtn2Click() {
  if (Running == 1) {
    // Arrived through the factoriser's pump: it gives up the row when the pump returns.
    Running = 0;
    return;
  }
  for (std::uint8_t row = 1; row <= kRowCount; ++row) {
    ClearRow(row);
    Rows[row].Edit->SetText("");
  }
  host_->SetStatus("supply numbers");
  host_->SetGcdResult("");
  FocusByKeyboard(Edit1);
}

void TForm1::SpeedButton1Click() { ClearRow(1); }
void TForm1::SpeedButton2Click() { ClearRow(2); }
void TForm1::SpeedButton3Click() { ClearRow(3); }
void TForm1::SpeedButton4Click() { ClearRow(4); }

void TForm1::BitBtn4Click() {
  if (Busy == 0 && helpform != nullptr) helpform->show();
}

void TForm1::Image1Click() {
  // The address is the program's own setting, never anything typed; the outcome is not looked at.
  QDesktopServices::openUrl(QUrl(FromUtf8(kProjectWebAddress)));
}

void TForm1::PaintBox1Paint() { PaintFactors(*PaintBox1, 1); }
void TForm1::PaintBox2Paint() { PaintFactors(*PaintBox2, 2); }
void TForm1::PaintBox3Paint() { PaintFactors(*PaintBox3, 3); }
void TForm1::PaintBox4Paint() { PaintFactors(*PaintBox4, 4); }

bool TForm1::IsWindowSystemClose(const QCloseEvent& event) const {
  if (event.spontaneous()) return true;
  // On Wayland, Qt 6.4 hands the compositor's close request over as a plain close, like one the
  // program makes; the program's only own close is the one after a run.
  return !closingItself_ && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TForm1::closeEvent(QCloseEvent* event) {
  // While the help window is up this window takes no input, and a close request from its title
  // bar (the window system's) brings the help window to the front instead. The window's own
  // close, the one after a run, goes on.
  if (IsWindowSystemClose(*event) && helpform != nullptr && helpform->isVisible()) {
    event->ignore();
    helpform->BringToFront();
    return;
  }
  if (Busy == 1) {
    // The factor command is running inside a pump: the window stays and works until it returns.
    event->ignore();
    closeRequested_ = true;
    return;
  }
  // Closing the main window ends the program, even should the help window be up.
  if (helpform != nullptr) helpform->hide();
  event->accept();
}
