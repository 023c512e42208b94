// The main window: its construction, and which handler each control's event calls.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>

#include "accessibility.h"
#include "copymenus.h"
#include "firstpaint.h"
#include "programicon.h"
#include "rows.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quendril"));
  // The pictures of 128 and 256 pixels are read and sent to the window system only once the window
  // is on screen. A title bar or a task bar keeps the picture it shows, which both icons hold
  // alike; a large task switcher gets a sharp one. Windows without an icon of their own (the error
  // box) take the application's.
  setWindowIcon(SmallProgramIcon());
  AfterFirstPaint(*this, [this] {
    setWindowIcon(ProgramIcon());
    QApplication::setWindowIcon(ProgramIcon());
  });
  resize(kClientWidth, kClientHeight);
  SetWindowLook();
  BuildControls();
  WireHandlers();
  host_ = std::make_unique<TWindowHost>(*msgText, *GroupBox2, *StaticText1);
  FormCreate();
  MakeWindowAccessible(*this, {GroupBox1, GroupBox2, GroupBox3}, *StaticText1, *msgText, *Image1);
  for (int row = 1; row <= kRowCount; ++row) {
    MakeRowAccessible(*RowEdit(row), *RowReset(row), *RowStrip(row));
    AddRowCopyMenus(*RowEdit(row), *RowStrip(row), *GroupBox2, *StaticText1);
  }
  AddResultCopyMenu(*GroupBox2, *StaticText1);

  // Centred on the whole desktop by the outer size, never off its top or left edge.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->virtualGeometry();
    move(desktop.left() + std::max(0, (desktop.width() - kOuterWidth) / 2),
         desktop.top() + std::max(0, (desktop.height() - kOuterHeight) / 2));
  }
  qApp->installEventFilter(this);
}

TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::WireHandlers() {
  connect(PaintBox1, &TPaintBox::Painting, this, &TForm1::PaintBox1Paint);
  connect(PaintBox2, &TPaintBox::Painting, this, &TForm1::PaintBox2Paint);
  connect(PaintBox3, &TPaintBox::Painting, this, &TForm1::PaintBox3Paint);
  connect(PaintBox4, &TPaintBox::Painting, this, &TForm1::PaintBox4Paint);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
  connect(Image1, &TImage::Clicked, this, &TForm1::Image1Click);
}

void TForm1::FormCreate() { BindRowsTo(*host_); }

void TForm1::BindRowsTo(TEngineHost& host) {
  std::array<TEntryField*, kRowCount> edits;
  std::array<TFactorStrip*, kRowCount> strips;
  for (int row = 1; row <= kRowCount; ++row) {
    edits[row - 1] = RowEdit(row);
    strips[row - 1] = RowStrip(row);
  }
  BindRows(host, edits, strips);
}
