// Accessible interfaces for the windows and the factor strips, and the names of the controls in
// the windows.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <memory>

#include "controlfactory.h"
#include "entryfield.h"
#include "factortext.h"
#include "groupbox.h"
#include "image.h"
#include "placement.h"
#include "project.h"
#include "rows.h"
#include "rowstrip.h"
#include "utf8text.h"

namespace {

// The description a speech synthesiser reads for a strip: its row and the factorisation in words.
QString StripDescription(std::uint8_t row) {
  const QString spoken = FactorisationText(row, TFactorText::Spoken);
  return QStringLiteral("ontbinding van rij ") + QLatin1Char(RowLetter(row)) +
         QStringLiteral(": ") + (spoken.isEmpty() ? QStringLiteral("leeg") : spoken);
}

// A factor strip: static text whose name is the factorisation it shows ("2^3 · 3^2 · 5") and
// whose description reads it out in words.
class TStripAccessible : public TPlacedAccessible {
 public:
  explicit TStripAccessible(TRowStrip* w) : TPlacedAccessible(w, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    const std::uint8_t row = static_cast<const TRowStrip*>(widget())->Row();
    if (t == QAccessible::Name) return FactorisationText(row, TFactorText::Shown);
    if (t == QAccessible::Description) return StripDescription(row);
    return TPlacedAccessible::text(t);
  }
};

// A top-level window: the main window speaks as a frame, the help window as a dialog, so that a
// screen reader announces the window it enters.
class TWindowAccessible : public TPlacedAccessible {
 public:
  TWindowAccessible(QWidget* w, QAccessible::Role role) : TPlacedAccessible(w, role) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return widget()->windowTitle();
    return TPlacedAccessible::text(t);
  }
};

// Every widget of the windows, the error box and the menus speaks through an interface of the
// program's, which places it in the screen's own pixels. The factory is asked with each class name
// from the widget's own down; it answers at the first. The windows and the strips are picked
// here, every control by the controls' factory.
QAccessibleInterface* ProgramWidgetAccessible(const QString& className, QObject* object) {
  if (!object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
    return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("TForm1")) return new TWindowAccessible(widget, QAccessible::Window);
  if (className == QLatin1String("Thelpform"))
    return new TWindowAccessible(widget, QAccessible::Dialog);
  if (className == QLatin1String("TRowStrip"))
    return new TStripAccessible(static_cast<TRowStrip*>(widget));
  return ControlAccessible(widget);
}

// Tells assistive technology that what the strip shows may have changed; the name and the
// description are read afresh from the table, so only a real change is announced.
void AnnounceStripChanges(TRowStrip& strip) {
  auto shown = std::make_shared<QString>();
  QObject::connect(&strip, &TPaintBox::Drawn, &strip, [&strip, shown] {
    const QString now = FactorisationText(strip.Row(), TFactorText::Shown);
    if (now == *shown) return;
    *shown = now;
    QAccessibleEvent name(&strip, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent description(&strip, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
  });
}

// Makes sure w speaks through the interfaces above: a change event sent while w was being built,
// before the factory was installed, may have left Qt's plain interface in its cache.
void DropPlainInterface(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  if (iface == nullptr || dynamic_cast<TPlacedAccessible*>(iface) != nullptr) return;
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

}  // namespace

void InstallAccessibleFactory() {
  static bool done = false;
  if (done) return;
  done = true;
  QAccessible::installFactory(&ProgramWidgetAccessible);
}

void MakeWindowAccessible(QWidget& window, std::initializer_list<TGroupBox*> frames, QLabel& result,
                          QLabel& status, TImage& logo) {
  InstallAccessibleFactory();
  DropPlainInterface(&window);
  for (TGroupBox* frame : frames) DropPlainInterface(frame);
  DropPlainInterface(&logo);
  // The result field and the status line keep their text as their name: a label announces every
  // change of its text as a change of its name.
  result.setAccessibleDescription(QStringLiteral("grootste gemene deler"));
  status.setAccessibleDescription(QStringLiteral("statusregel"));
  logo.setAccessibleName(QStringLiteral("Quendril website"));
  logo.setAccessibleDescription(FromUtf8(kProjectWebAddress));
}

void MakeRowAccessible(TEdit& edit, QToolButton& reset, TRowStrip& strip) {
  InstallAccessibleFactory();
  DropPlainInterface(&strip);
  const QString letter(QLatin1Char(RowLetter(strip.Row())));
  edit.setAccessibleName(QStringLiteral("getal ") + letter);
  edit.setAccessibleDescription(QStringLiteral("een geheel getal van hoogstens 18 cijfers"));
  reset.setAccessibleName(QStringLiteral("wis rij ") + letter);
  AnnounceStripChanges(strip);
}

void MakeHelpAccessible(QWidget& window, QPlainTextEdit& text) {
  InstallAccessibleFactory();
  DropPlainInterface(&window);
  DropPlainInterface(&text);
  text.setAccessibleName(QStringLiteral("Help / Info"));
  text.setAccessibleDescription(QStringLiteral("uitleg bij Quendril"));
}
