// The main window: its construction, and which handler each control's event calls.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>

#include "accessibility.h"
#include "application.h"
#include "copymenus.h"
#include "rows.h"

// Builds the main window and ties its controls to their handlers. The constructor runs in
// dependency order: the controls must exist before their events are wired and before the host
// takes references to three of them, and the rows are bound through that host. Keys arrive by
// another path, an application-wide event filter.
TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quendril"));
  setWindowIcon(ProgramIcon());
  resize(kClientWidth, kClientHeight);
  SetWindowLook();
  BuildControls();
  WireHandlers();
  host_ = std::make_unique<TWindowHost>(*msgText, *GroupBox2, *StaticText1);
  FormCreate();
  MakeAccessible(*this);
  AddCopyMenus(*this);

  // Centred on the whole desktop by the outer size, never off its top or left edge.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->virtualGeometry();
    // The desktop's own origin is added because it can be negative: with left at -1920 and 200
    // pixels to spare, x becomes -1820.
    move(desktop.left() + std::max(0, (desktop.width() - kOuterWidth) / 2),
         desktop.top() + std::max(0, (desktop.height() - kOuterHeight) / 2));
  }
  qApp->installEventFilter(this);
}

// Stops the key preview before the members it reads go away.
TForm1::~TForm1() { qApp->removeEventFilter(this); }

void TForm1::WireHandlers() {
  PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
  PaintBox2->OnPaint = [this] { PaintBox2Paint(); };
  PaintBox3->OnPaint = [this] { PaintBox3Paint(); };
  PaintBox4->OnPaint = [this] { PaintBox4Paint(); };
  // Accelerator keys end here too, since the key preview calls click().
  connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
  Image1->OnClick = [this] { Image1Click(); };
}

void TForm1::FormCreate() {
  // Both lists run top to bottom, as BuildControls places the rows.
  BindRows(*host_, {Edit1, Edit2, Edit3, Edit4}, {PaintBox1, PaintBox2, PaintBox3, PaintBox4});
}
