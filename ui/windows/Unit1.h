// The main window: four number rows, the result frame, the status line, the commands and the logo.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "groupbox.h"
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <memory>

#include "entryfield.h"
#include "image.h"
#include "rows.h"
#include "rowstrip.h"
#include "windowhost.h"

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // The window's outer size, frame and title bar included, and its client area inside a frame of
  // 8 pixels at the sides and at the bottom and 31 at the top with the title.
  static constexpr int kOuterWidth = 537;
  static constexpr int kOuterHeight = 549;
  static constexpr int kClientWidth = 521;
  static constexpr int kClientHeight = 510;

  // Builds every control, binds the rows to the entry fields and strips (FormCreate) and places
  // the window in the middle of the desktop; the window stays hidden until shown.
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The window the engine reports to.
  TWindowHost& Host() { return *host_; }

  // A row's controls, for row 1 to 4: its entry field, its letter, its factor strip and its
  // reset button (Edit1, StaticText2, PaintBox1 and SpeedButton1 for row 1).
  TEdit* RowEdit(int row) const { return rowEdits_[row]; }
  QLabel* RowLabel(int row) const { return rowLabels_[row]; }
  TRowStrip* RowStrip(int row) const { return rowStrips_[row]; }
  QToolButton* RowReset(int row) const { return rowResets_[row]; }

  // Binds the rows to this window's entry fields and strips, every slot emptied, with host as the
  // engine's window (FormCreate binds them with the window's own host).
  void BindRowsTo(TEngineHost& host);

  // The controls, each named for its kind and a serial number.
  TGroupBox* GroupBox1;
  TGroupBox* GroupBox2;
  TEdit* Edit1;
  TEdit* Edit2;
  TEdit* Edit3;
  TEdit* Edit4;
  QLabel* StaticText1;
  QLabel* StaticText2;
  QLabel* StaticText3;
  QLabel* StaticText4;
  QLabel* StaticText5;
  QLabel* msgText;
  TPaintBox* PaintBox1;
  TPaintBox* PaintBox2;
  TPaintBox* PaintBox3;
  TPaintBox* PaintBox4;
  TGroupBox* GroupBox3;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton4;
  TImage* Image1;

  // Handlers. A key handler gets the typed character in Key and sets it to 0 to withhold it.
  void FormCreate();
  void FormKeyPress(QObject* Sender, char16_t& Key);
  void Edit1KeyPress(QObject* Sender, char16_t& Key);
  void Edit1KeyUp(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
  void PaintBox1Paint();
  void PaintBox2Paint();
  void PaintBox3Paint();
  void PaintBox4Paint();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void Image1Click();

 protected:
  // The key preview: sees every key of the window's controls before the control does.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Whether a close comes from the window system (its title bar, a task bar, a compositor).
  bool IsWindowSystemClose(const QCloseEvent& event) const;

 private:
  // Gives the window its font, colour and the look it keeps while disabled.
  void SetWindowLook();
  // Builds every control in its place; the focus starts in Edit1.
  void BuildControls();
  // Binds each control's events to the handlers below.
  void WireHandlers();
  bool PreviewKeyPress(QWidget* receiver, const QKeyEvent& key);
  // The command button whose accelerator letter is letter ('a' to 'z'), or none.
  QPushButton* AcceleratorButton(char letter) const;
  // Gives control the focus as the keyboard does, with the focus cue shown.
  void FocusByKeyboard(QWidget* control);
  // The entry field receiver is, or none.
  TEdit* EntryField(QObject* receiver) const;
  // The command button receiver is, or none.
  QPushButton* CommandButton(QObject* receiver) const;

  TOneBased<TEdit*, kRowCount> rowEdits_;
  TOneBased<QLabel*, kRowCount> rowLabels_;
  TOneBased<TRowStrip*, kRowCount> rowStrips_;
  TOneBased<QToolButton*, kRowCount> rowResets_;
  std::unique_ptr<TWindowHost> host_;
  // Set when the window is asked to close while the factor command runs; the command closes
  // the window once it is done.
  bool closeRequested_ = false;
  // Set while that close, the window's own, is made.
  bool closingItself_ = false;
};

// The program's main window, created at start-up.
extern TForm1* Form1;
