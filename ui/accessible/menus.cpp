// Accessible interfaces for popup menus and their items.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include "accesskeys.h"
#include "placement.h"

namespace {

// An item of a menu, which is no widget of its own: placed where the menu draws it, named by its
// text without the access-key mark, and pressed by its action.
class TMenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TMenuItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The caller gets a void pointer and reads it as the action interface, so it must point at
    // that base, which need not start where the object does.
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // Both pointers clear themselves when their object is destroyed, so an interface that outlives
  // its menu or action turns invalid instead of dangling. Methods that use either pointer test it,
  // or this, first.
  bool isValid() const override { return !menu_.isNull() && !action_.isNull(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    return menu_.isNull() ? nullptr : menu_->window()->windowHandle();
  }

  QAccessibleInterface* parent() const override {
    return menu_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(menu_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || action_->isSeparator()) return {};
    if (t == QAccessible::Name) return WithoutAccessKeyMarks(action_->text());
    if (t == QAccessible::Accelerator) {
      const QString shortcut = action_->shortcut().toString(QKeySequence::NativeText);
      // A shortcut goes before the access key: an item "&Copy" with the shortcut Ctrl+C answers
      // Ctrl+C, and without one Alt+C.
      return shortcut.isEmpty() ? AccessKey(action_->text()) : shortcut;
    }
    if (t == QAccessible::Description) return action_->statusTip();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    // An empty rectangle holds no point, so a hidden item, or an item of a closed menu, is not
    // found by the menu's childAt.
    if (!isValid() || !menu_->isVisible() || !action_->isVisible()) return {};
    const QRect r = menu_->actionGeometry(action_);
    if (r.isEmpty()) return {};
    return ScreenRect(*menu_, r);
  }

  QAccessible::Role role() const override {
    return isValid() && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    if (!action_->isVisible() || !menu_->isVisible()) s.invisible = true;
    // A separator tells no more than whether it is visible: it is never reported as focused,
    // checked or disabled.
    if (action_->isSeparator()) return s;
    // The item is no widget and cannot hold the keyboard focus, so the menu's highlight stands for
    // it; the menu's focusChild goes by the same active action.
    if (menu_->activeAction() == action_) {
      s.focused = true;
      s.hotTracked = true;
    }
    if (!action_->isEnabled()) s.disabled = true;
    if (action_->isCheckable()) {
      s.checkable = true;
      s.checked = action_->isChecked();
    }
    if (action_->menu() != nullptr) s.hasPopup = true;
    return s;
  }

  QStringList actionNames() const override {
    // A greyed item keeps its action, which does nothing; its state says it is greyed.
    if (!isValid() || action_->isSeparator()) return {};
    return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    // Since actionNames still lists the action of a greyed item, the refusal has to be made here;
    // the menu too must be free to take input at this moment.
    if (!isValid() || !action_->isEnabled() || !TakesInputFromBus(*menu_)) return;
    if (name == pressAction()) {
      action_->trigger();
    } else if (name == showMenuAction() && menu_->actionGeometry(action_).isValid()) {
      menu_->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    // Keys are given only for the action the item offers: an item with a submenu offers the
    // show-menu action, so asking it about the press action returns an empty list.
    if (!isValid() || !actionNames().contains(name)) return {};
    const QString key = text(QAccessible::Accelerator);
    return key.isEmpty() ? QStringList() : QStringList{key};
  }

 private:
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

// A popup menu: its items are its children, found at a point by where the menu draws them.
class TMenuAccessible : public TPlacedAccessible {
 public:
  explicit TMenuAccessible(QMenu* menu) : TPlacedAccessible(menu, QAccessible::PopupMenu) {}

  QString text(QAccessible::Text t) const override {
    // An accessible name set on the menu goes first and comes through the base as it stands; only
    // the title loses its marks, "&Edit" becoming "Edit".
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return WithoutAccessKeyMarks(Menu()->title());
    return TPlacedAccessible::text(t);
  }

  // Separators and hidden actions count too, so that a child's index is its action's place in the
  // menu's list, which child and indexOfChild also go by.
  int childCount() const override { return static_cast<int>(Menu()->actions().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QAction*> actions = Menu()->actions();
    if (index < 0 || index >= actions.size()) return nullptr;
    return ItemFor(actions.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->role() == QAccessible::PopupMenu) return -1;
    // A child whose object is not an action of this menu, or whose action is gone, is not found in
    // the list and gives -1.
    return static_cast<int>(Menu()->actions().indexOf(qobject_cast<QAction*>(child->object())));
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    if (!rect().contains(x, y)) return nullptr;
    for (QAction* action : Menu()->actions()) {
      QAccessibleInterface* item = ItemFor(action);
      if (item->rect().contains(x, y)) return item;
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    QAction* active = Menu()->activeAction();
    return active != nullptr ? ItemFor(active) : nullptr;
  }

 private:
  QMenu* Menu() const { return static_cast<QMenu*>(widget()); }

  // One interface an item, made when first asked for and kept as long as the item.
  QAccessibleInterface* ItemFor(QAction* action) const {
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(action)) return known;
    auto* item = new TMenuItemAccessible(Menu(), action);
    // Registering hands the interface to Qt's cache under its action: the query above finds it
    // next time, and Qt deletes it when the action is destroyed. Without this, each call would
    // make another interface for the same item, and nothing would free them.
    QAccessible::registerAccessibleInterface(item);
    return item;
  }
};

}  // namespace

QAccessibleInterface* NewMenuAccessible(QMenu* menu) { return new TMenuAccessible(menu); }
