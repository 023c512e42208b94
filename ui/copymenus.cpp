// The copy menus of the strips and the result field.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "copymenus.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <functional>
#include <utility>

#include "Unit1.h"
#include "factortext.h"
#include "rows.h"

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

QString GcdCopyText(const TForm1& form) {
  const QString value = form.StaticText1->text();
  if (value.isEmpty()) return value;
  return form.GroupBox2->title() + QStringLiteral(" = ") + value;
}

void AddCopyMenus(TForm1& form) {
  TPaintBox* const strips[] = {form.PaintBox1, form.PaintBox2, form.PaintBox3, form.PaintBox4};
  TEdit* const edits[] = {form.Edit1, form.Edit2, form.Edit3, form.Edit4};
  const TForm1* window = &form;
  for (int i = 0; i < kRowCount; ++i) {
    const auto row = static_cast<std::uint8_t>(i + 1);
    AddCopyMenu(strips[i], [row] { return FactorisationCopyText(row); });
    edits[i]->OnContextMenu = [row, window](QMenu& menu) {
      menu.addSeparator();
      AddCopyEntry(menu, QStringLiteral("Kopieer ont&binding"),
                   [row] { return FactorisationCopyText(row); });
      AddCopyEntry(menu, QStringLiteral("Kopieer &ggd"), [window] { return GcdCopyText(*window); });
    };
  }
  AddCopyMenu(form.StaticText1, [window] { return GcdCopyText(*window); });
}
