// Accessible interfaces for the standard controls, placed in the screen's own pixels.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessiblecontrols.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>
#include <algorithm>

#include "accessibletext.h"
#include "entryfield.h"

namespace {

// How many of the screen's pixels make one of Qt's for this widget. On X (and offscreen) the
// window's device pixel ratio is Qt's own scale alone. A Wayland compositor scales the window's
// buffer as well, which is part of that ratio but not of the compositor's coordinates; there
// Qt's own scale is its scale setting.
double ScreenPixelsPerPixel(const QWidget& widget) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
  }
  const QWindow* window = widget.window()->windowHandle();
  return window != nullptr ? window->devicePixelRatio() : widget.devicePixelRatioF();
}

// Qt keeps each screen's top left corner where it is and scales the screen from there.
QPoint ScreenOrigin(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  return screen != nullptr ? screen->geometry().topLeft() : QPoint();
}

// A control's text without its access-key marks: "&stop" is read "stop", "&&" is one "&".
QString WithoutAccessKeyMarks(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('&')) {
      if (i + 1 >= text.size()) break;
      ++i;
    }
    plain += text.at(i);
  }
  return plain;
}

// The key that presses a control by its text's access key ("&stop": Alt+S), or nothing.
QString AccessKey(const QString& text) {
  return QKeySequence::mnemonic(text).toString(QKeySequence::NativeText);
}

// ---- entry fields -------------------------------------------------------------------------------

// A row's entry field: editable text whose value is the field's text. Offsets count characters
// (one outside the basic plane is one). What the accessibility bus puts in, inserts, replaces or
// sets is pasted at that place, through the field's own paste rules (one line, the character
// limit cutting what goes in), and undo takes it back as it does a paste.
class TEditAccessible : public TPlacedAccessible,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TEditAccessible(TEdit* edit) : TPlacedAccessible(edit, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return TPlacedAccessible::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Edit()->text();
    return TPlacedAccessible::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      TPlacedAccessible::setText(t, text);
      return;
    }
    if (TakesInput())
      Edit()->PasteOver(0, static_cast<int>(Edit()->text().size()), WholeCharacters(text));
  }

  QAccessible::State state() const override {
    QAccessible::State s = TPlacedAccessible::state();
    if (Edit()->isReadOnly())
      s.readOnly = true;
    else
      s.editable = true;
    s.selectableText = true;
    s.hasPopup = true;  // the field's own menu
    return s;
  }

  // The text interface, on the field's text, cursor and selection.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !Edit()->hasSelectedText()) return;
    const TCharacterText text = Text();
    *startOffset = text.Offset(Edit()->selectionStart());
    *endOffset = text.Offset(Edit()->selectionEnd());
  }
  int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0 && TakesInput()) Edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0 || !TakesInput()) return;
    const TCharacterText text = Text();
    const int start = text.Index(startOffset);
    Edit()->setSelection(start, text.Index(endOffset) - start);
  }
  int cursorPosition() const override { return Text().Offset(Edit()->cursorPosition()); }
  void setCursorPosition(int position) override {
    if (TakesInput()) Edit()->setCursorPosition(Text().Index(position));
  }
  QString text(int startOffset, int endOffset) const override {
    return Text().Mid(startOffset, endOffset);
  }
  int characterCount() const override { return Text().Count(); }
  QRect characterRect(int offset) const override {
    // Answered at once past the end: a caller may ask of every offset up to one far beyond it.
    if (offset < 0 || offset >= Edit()->text().size()) return {};
    const TCharacterText text = Text();
    if (offset >= text.Count()) return {};
    const QRect r = Edit()->CharacterRect(text.Index(offset));
    return r.isEmpty() ? QRect() : ScreenEdges(*Edit(), QRectF(r));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = WidgetPoint(*Edit(), point);
    if (!Edit()->rect().contains(local)) return -1;
    return CharacterAtPoint(*this, Text().Offset(Edit()->PositionAt(local)), point);
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    if (!TakesInput()) return;
    const TCharacterText text = Text();
    Edit()->setCursorPosition(text.Index(endIndex));
    Edit()->setCursorPosition(text.Index(startIndex));
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    // One font, one colour: the whole text is one run.
    const int count = characterCount();
    const bool inside = offset >= 0 && offset <= count;
    *startOffset = inside ? 0 : -1;
    *endOffset = inside ? count : -1;
    return {};
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    return TextPiece(Text(), {0}, TTextSide::kBefore, offset, boundary, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return TextPiece(Text(), {0}, TTextSide::kAt, offset, boundary, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return TextPiece(Text(), {0}, TTextSide::kAfter, offset, boundary, startOffset, endOffset);
  }

  // The editable text interface: each change is a paste at its place.
  void deleteText(int startOffset, int endOffset) override { Paste(startOffset, endOffset, {}); }
  void insertText(int offset, const QString& text) override { Paste(offset, offset, text); }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    Paste(startOffset, endOffset, text);
  }

 private:
  TEdit* Edit() const { return static_cast<TEdit*>(widget()); }
  TCharacterText Text() const { return TCharacterText(Edit()->text()); }

  // Pastes text over the characters from start to end, both taken into the text.
  void Paste(int startOffset, int endOffset, const QString& text) {
    if (!TakesInput()) return;
    const TCharacterText held = Text();
    const int start = held.Index(startOffset);
    const int end = std::max(start, held.Index(endOffset));
    Edit()->PasteOver(start, end, WholeCharacters(text));
  }

  // The bus's text without a half character: Qt's bridge cuts an inserted text to the length
  // the caller gives, in UTF-16 units, which may leave the first half of a pair at its end.
  static QString WholeCharacters(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!text.at(i).isSurrogate()) continue;
      if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        ++i;
      else
        text.remove(i--, 1);
    }
    return text;
  }
};

// ---- buttons ------------------------------------------------------------------------------------

// A push or tool button: named by its text without the access-key mark, pressed by its action
// and by the access key its text marks.
class TButtonAccessible : public TPlacedAccessible {
 public:
  explicit TButtonAccessible(QAbstractButton* button)
      : TPlacedAccessible(button, QAccessible::PushButton) {
    addControllingSignal(QStringLiteral("clicked(bool)"));
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? WithoutAccessKeyMarks(Button()->text()) : name;
    }
    if (t == QAccessible::Accelerator) {
      auto* push = qobject_cast<QPushButton*>(Button());
      if (push != nullptr && push->isDefault())
        return QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
      return AccessKey(Button()->text());
    }
    return TPlacedAccessible::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = TPlacedAccessible::state();
    s.pressed = Button()->isDown();
    if (Button()->isCheckable()) {
      s.checkable = true;
      s.checked = Button()->isChecked();
    }
    auto* push = qobject_cast<QPushButton*>(Button());
    if (push != nullptr && push->isDefault()) s.defaultButton = true;
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled())
      names << (Button()->isCheckable() ? toggleAction() : pressAction());
    return names + TPlacedAccessible::actionNames();
  }
  void doAction(const QString& name) override {
    if (!TakesInput()) return;
    if (name == pressAction() || name == toggleAction())
      Button()->animateClick();
    else
      TPlacedAccessible::doAction(name);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction() || name == toggleAction()) {
      const QString key = AccessKey(Button()->text());
      return key.isEmpty() ? QStringList() : QStringList{key};
    }
    return TPlacedAccessible::keyBindingsForAction(name);
  }

 private:
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// ---- labels -------------------------------------------------------------------------------------

// A label: static text named by what it shows, or a picture (the error box's icon), which tells
// its size and place.
class TLabelAccessible : public TPlacedAccessible, public QAccessibleImageInterface {
 public:
  explicit TLabelAccessible(QLabel* label)
      : TPlacedAccessible(label, label->pixmap().isNull() ? QAccessible::StaticText
                                                          : QAccessible::Graphic) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ImageInterface && !Label()->pixmap().isNull())
      return static_cast<QAccessibleImageInterface*>(this);
    return TPlacedAccessible::interface_cast(t);
  }

  QAccessible::Role role() const override {
    return Label()->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic;
  }

  QAccessible::State state() const override {
    QAccessible::State s = TPlacedAccessible::state();
    s.readOnly = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      if (!name.isEmpty()) return name;
      return Label()->buddy() != nullptr ? WithoutAccessKeyMarks(Label()->text())
                                         : Label()->text();
    }
    return TPlacedAccessible::text(t);
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto found = TPlacedAccessible::relations(match);
    if ((match & QAccessible::Labelled) && Label()->buddy() != nullptr)
      found.append({QAccessible::queryAccessibleInterface(Label()->buddy()), QAccessible::Labelled});
    return found;
  }

  // The image interface, for a label that shows a picture.
  QString imageDescription() const override { return widget()->toolTip(); }
  QSize imageSize() const override {
    return ScreenRect(*widget(), QRect(QPoint(), Label()->pixmap().deviceIndependentSize().toSize()))
        .size();
  }
  QPoint imagePosition() const override { return rect().topLeft(); }

 private:
  QLabel* Label() const { return static_cast<QLabel*>(widget()); }
};

// ---- scroll bars --------------------------------------------------------------------------------

// A scroll bar: its value is how far it is scrolled, which assistive technology may also set.
class TScrollBarAccessible : public TPlacedAccessible, public QAccessibleValueInterface {
 public:
  explicit TScrollBarAccessible(QScrollBar* bar)
      : TPlacedAccessible(bar, QAccessible::ScrollBar) {
    addControllingSignal(QStringLiteral("valueChanged(int)"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return TPlacedAccessible::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(Bar()->value());
    return TPlacedAccessible::text(t);
  }

  QVariant currentValue() const override { return Bar()->value(); }
  void setCurrentValue(const QVariant& value) override {
    if (TakesInput()) Bar()->setValue(value.toInt());
  }
  QVariant maximumValue() const override { return Bar()->maximum(); }
  QVariant minimumValue() const override { return Bar()->minimum(); }
  QVariant minimumStepSize() const override { return Bar()->singleStep(); }

 private:
  QScrollBar* Bar() const { return static_cast<QScrollBar*>(widget()); }
};

// ---- menus --------------------------------------------------------------------------------------

// An item of a menu, which is no widget of its own: placed where the menu draws it, named by its
// text without the access-key mark, and pressed by its action.
class TMenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TMenuItemAccessible(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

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
      return shortcut.isEmpty() ? AccessKey(action_->text()) : shortcut;
    }
    if (t == QAccessible::Description) return action_->statusTip();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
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
    if (action_->isSeparator()) return s;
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
    if (!isValid() || !action_->isEnabled() || !TakesInputFromBus(*menu_)) return;
    if (name == pressAction()) {
      action_->trigger();
    } else if (name == showMenuAction() && menu_->actionGeometry(action_).isValid()) {
      menu_->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString& name) const override {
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
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return WithoutAccessKeyMarks(Menu()->title());
    return TPlacedAccessible::text(t);
  }

  int childCount() const override { return static_cast<int>(Menu()->actions().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QAction*> actions = Menu()->actions();
    if (index < 0 || index >= actions.size()) return nullptr;
    return ItemFor(actions.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->role() == QAccessible::PopupMenu) return -1;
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
    QAccessible::registerAccessibleInterface(item);
    return item;
  }
};

// ---- the error box ------------------------------------------------------------------------------

// The error box: an alert named by its caption whose value is its message; a screen reader reads
// it out as it comes up.
class TMessageBoxAccessible : public TPlacedAccessible {
 public:
  explicit TMessageBoxAccessible(QMessageBox* box)
      : TPlacedAccessible(box, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text t) const override {
    const auto* box = static_cast<const QMessageBox*>(widget());
    if (t == QAccessible::Name) {
      const QString title = TPlacedAccessible::text(t);
      return title.isEmpty() ? box->text() : title;
    }
    if (t == QAccessible::Value) return box->text();
    if (t == QAccessible::Help) return box->informativeText();
    return TPlacedAccessible::text(t);
  }
};

// The plain containers standard controls are made of: a text's viewport and the holders of its
// scroll bars.
bool IsPlainContainer(const QWidget& widget) {
  const char* name = widget.metaObject()->className();
  return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0 ||
         qstrcmp(name, "QAbstractScrollAreaScrollBarContainer") == 0;
}

}  // namespace

QRect ScreenRect(const QWidget& widget, const QRect& local) {
  const double f = ScreenPixelsPerPixel(widget);
  const QPointF origin = ScreenOrigin(widget);
  const QPointF topLeft = origin + (widget.mapToGlobal(QPointF(local.topLeft())) - origin) * f;
  return QRect(topLeft.toPoint(), QSize(qRound(local.width() * f), qRound(local.height() * f)));
}

QRect ScreenEdges(const QWidget& widget, const QRectF& local) {
  const double f = ScreenPixelsPerPixel(widget);
  const QPointF origin = ScreenOrigin(widget);
  const auto place = [&](QPointF p) { return origin + (widget.mapToGlobal(p) - origin) * f; };
  const QPointF topLeft = place(local.topLeft());
  const QPointF bottomRight = place(local.bottomRight());
  const QPoint first(qRound(topLeft.x()), qRound(topLeft.y()));
  return QRect(first, QPoint(qRound(bottomRight.x()), qRound(bottomRight.y())) - QPoint(1, 1));
}

QPoint WidgetPoint(const QWidget& widget, QPoint screen) {
  const double f = ScreenPixelsPerPixel(widget);
  const QPointF origin = ScreenOrigin(widget);
  return widget.mapFromGlobal(origin + (QPointF(screen) - origin) / f).toPoint();
}

int CharacterAtPoint(const QAccessibleTextInterface& text, int nearestPlace, QPoint point) {
  if (nearestPlace > 0) {
    const QRect before = text.characterRect(nearestPlace - 1);
    if (point.x() >= before.left() && point.x() <= before.right()) return nearestPlace - 1;
  }
  return nearestPlace;
}

bool TakesInputFromBus(const QWidget& widget) {
  if (!widget.isEnabled()) return false;  // disabled itself, or a frame or window around it
  // Blocked as Qt blocks the window system's input, by the modal window on top (the last shown):
  // an application-modal one that is neither this window nor one it holds (a menu or box over
  // it) blocks every other window, a window-modal one the windows it stands over.
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) return true;
  const auto holds = [](const QWidget* outer, const QWidget* inner) {
    for (const QWidget* w = inner; w != nullptr; w = w->parentWidget())
      if (w == outer) return true;
    return false;
  };
  const QWidget* window = widget.window();
  if (holds(modal, window)) return true;
  if (modal->windowModality() == Qt::ApplicationModal) return false;
  return modal->parentWidget() == nullptr || !holds(window, modal->parentWidget());
}

void TPlacedAccessible::doAction(const QString& name) {
  if (TakesInput()) QAccessibleWidget::doAction(name);
}

QRect TPlacedAccessible::rect() const {
  if (!widget()->isVisible()) return {};
  return ScreenRect(*widget(), widget()->rect());
}

QAccessibleInterface* TPlacedAccessible::childAt(int x, int y) const {
  if (!widget()->isVisible() || !rect().contains(x, y)) return nullptr;
  for (int i = 0; i < childCount(); ++i) {
    QAccessibleInterface* c = child(i);
    if (c != nullptr && c->isValid() && !c->state().invisible && c->rect().contains(x, y))
      return c;
  }
  return nullptr;
}

QAccessibleInterface* StandardControlAccessible(QWidget* widget) {
  if (auto* edit = qobject_cast<TEdit*>(widget)) return new TEditAccessible(edit);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (qobject_cast<QPushButton*>(button) == nullptr && qobject_cast<QToolButton*>(button) == nullptr)
      return nullptr;
    return new TButtonAccessible(button);
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) return new TLabelAccessible(label);
  if (auto* bar = qobject_cast<QScrollBar*>(widget)) return new TScrollBarAccessible(bar);
  if (auto* menu = qobject_cast<QMenu*>(widget)) return new TMenuAccessible(menu);
  if (auto* box = qobject_cast<QMessageBox*>(widget)) return new TMessageBoxAccessible(box);
  if (qobject_cast<QDialogButtonBox*>(widget) != nullptr)
    return new TPlacedAccessible(widget, QAccessible::Grouping);
  if (IsPlainContainer(*widget))
    return new TPlacedAccessible(widget, widget->isWindow() ? QAccessible::Window
                                                            : QAccessible::Client);
  return nullptr;
}
