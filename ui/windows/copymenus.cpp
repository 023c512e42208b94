// The copy menus of the strips and the result field.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "copymenus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <functional>
#include <utility>

#include "entryfield.h"
#include "factortext.h"
#include "groupbox.h"
#include "rowstrip.h"

namespace {

// Adds to menu an entry named name that copies what text() gives, greyed while there is nothing.
void AddCopyEntry(QMenu& menu, const QString& name, std::function<QString()> text) {
  QAction* copy = menu.addAction(name);
  copy->setEnabled(!text().isEmpty());
  QObject::connect(copy, &QAction::triggered, &menu, [text] {
    const QString now = text();
    if (!now.isEmpty()) QGuiApplication::clipboard()->setText(now);
  });
}

// Opens, at pos in widget, a menu with one entry "Kopieer" that copies what text() gives when it
// is chosen; the entry is greyed while there is nothing to copy. The menu does not wait: a right
// click during a run leaves the run going.
void PopUpCopyMenu(QWidget* widget, const QPoint& pos, std::function<QString()> text) {
  auto* menu = new QMenu(widget);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  AddCopyEntry(*menu, QStringLiteral("Kopieer"), std::move(text));
  menu->popup(widget->mapToGlobal(pos));
}

void AddCopyMenu(QWidget* widget, std::function<QString()> text) {
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                   [widget, text](const QPoint& pos) { PopUpCopyMenu(widget, pos, text); });
}

}  // namespace

QString GcdCopyText(const TGroupBox& resultFrame, const QLabel& result) {
  const QString value = result.text();
  if (value.isEmpty()) return value;
  return resultFrame.title() + QStringLiteral(" = ") + value;
}

void AddRowCopyMenus(TEdit& edit, TRowStrip& strip, const TGroupBox& resultFrame,
                     const QLabel& result) {
  const auto factors = [row = strip.Row()] { return FactorisationCopyText(row); };
  const auto gcd = [&resultFrame, &result] { return GcdCopyText(resultFrame, result); };
  AddCopyMenu(&strip, factors);
  QObject::connect(&edit, &TEdit::ContextMenuOpening, &edit, [factors, gcd](QMenu& menu) {
    menu.addSeparator();
    AddCopyEntry(menu, QStringLiteral("Kopieer ont&binding"), factors);
    AddCopyEntry(menu, QStringLiteral("Kopieer &ggd"), gcd);
  });
}

void AddResultCopyMenu(const TGroupBox& resultFrame, QLabel& result) {
  AddCopyMenu(&result, [&resultFrame, &result] { return GcdCopyText(resultFrame, result); });
}
