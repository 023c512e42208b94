// Accessible interfaces for buttons, labels, scroll bars, frames, the logo and the error box.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "simplecontrols.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include "accesskeys.h"
#include "groupbox.h"
#include "image.h"
#include "placement.h"

namespace {

// A push or tool button: named by its text without the access-key mark, pressed by its action
// and by the access key its text marks.
class TButtonAccessible : public TPlacedAccessible {
 public:
  explicit TButtonAccessible(QAbstractButton* button)
      : TPlacedAccessible(button, QAccessible::PushButton) {
    // The base's relations report the receivers of this signal as controlled by the button. The
    // text must be the signal's exact signature, or Qt does not find it.
    addControllingSignal(QStringLiteral("clicked(bool)"));
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? WithoutAccessKeyMarks(Button()->text()) : name;
    }
    if (t == QAccessible::Accelerator) {
      auto* push = qobject_cast<QPushButton*>(Button());
      // A default button answers with Enter instead of its access key. For a default button "&OK"
      // the accelerator is Enter, while keyBindingsForAction still gives Alt+O.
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
    // A disabled button offers no press or toggle. A checkable one offers toggle in place of
    // press, and the base's own actions follow in either case.
    if (widget()->isEnabled())
      names << (Button()->isCheckable() ? toggleAction() : pressAction());
    return names + TPlacedAccessible::actionNames();
  }
  void doAction(const QString& name) override {
    if (!TakesInput()) return;
    // Either name is taken, whichever one the button offers, since a click presses a plain button
    // and toggles a checkable one. animateClick shows the button down and returns at once; the
    // click follows from a timer, so the caller does not wait for what the click sets off, such as
    // a modal box.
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

// A label: static text named by what it shows, or a picture (the error box's icon), which tells
// its size and place.
class TLabelAccessible : public TPlacedAccessible, public QAccessibleImageInterface {
 public:
  explicit TLabelAccessible(QLabel* label)
      : TPlacedAccessible(label, label->pixmap().isNull() ? QAccessible::StaticText
                                                          : QAccessible::Graphic) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    // Tested at each request, so a label without a picture offers no image interface and one given
    // a picture later does.
    if (t == QAccessible::ImageInterface && !Label()->pixmap().isNull())
      return static_cast<QAccessibleImageInterface*>(this);
    return TPlacedAccessible::interface_cast(t);
  }

  QAccessible::Role role() const override {
    // Worked out afresh, because a label may be given a picture or lose it after this interface is
    // made; the role passed to the constructor holds only for that moment.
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
      // QLabel treats "&" as a mark only when the label has a buddy, and otherwise draws it. So
      // "R&D" without a buddy is read as it stands, while "&Name" with one is read "Name".
      return Label()->buddy() != nullptr ? WithoutAccessKeyMarks(Label()->text())
                                         : Label()->text();
    }
    return TPlacedAccessible::text(t);
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto found = TPlacedAccessible::relations(match);
    // match is a set of flags, so the buddy is added to whatever the base found. The relation says
    // what the other object is to this one: the buddy is labelled by this label.
    if ((match & QAccessible::Labelled) && Label()->buddy() != nullptr)
      found.append({QAccessible::queryAccessibleInterface(Label()->buddy()), QAccessible::Labelled});
    return found;
  }

  // The image interface, for a label that shows a picture.
  QString imageDescription() const override { return widget()->toolTip(); }
  QSize imageSize() const override {
    // ScreenRect is used here for its scaling alone, and the position it works out is dropped. The
    // picture's own pixel ratio is taken out first: a picture 64 pixels wide with a ratio of 2 is
    // 32 wide in Qt's units, which on a screen scaled by 2 is 64 pixels again.
    return ScreenRect(*widget(), QRect(QPoint(), Label()->pixmap().deviceIndependentSize().toSize()))
        .size();
  }
  QPoint imagePosition() const override { return rect().topLeft(); }

 private:
  QLabel* Label() const { return static_cast<QLabel*>(widget()); }
};

// A scroll bar: its value is how far it is scrolled, which assistive technology may also set.
class TScrollBarAccessible : public TPlacedAccessible, public QAccessibleValueInterface {
 public:
  explicit TScrollBarAccessible(QScrollBar* bar)
      : TPlacedAccessible(bar, QAccessible::ScrollBar) {
    // Makes whatever listens to the bar's value, such as the area it scrolls, show up in the
    // base's relations as controlled by it.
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
    // Qt holds the value within the bar's range, so one beyond the maximum scrolls to the end. A
    // value that cannot be read as a number becomes 0 before that.
    if (TakesInput()) Bar()->setValue(value.toInt());
  }
  QVariant maximumValue() const override { return Bar()->maximum(); }
  QVariant minimumValue() const override { return Bar()->minimum(); }
  QVariant minimumStepSize() const override { return Bar()->singleStep(); }

 private:
  QScrollBar* Bar() const { return static_cast<QScrollBar*>(widget()); }
};

// A frame: a grouping named by its caption, whatever the caption is at the time.
class TGroupBoxAccessible : public TPlacedAccessible {
 public:
  explicit TGroupBoxAccessible(QWidget* w) : TPlacedAccessible(w, QAccessible::Grouping) {}

  QString text(QAccessible::Text t) const override {
    // The cast relies on the widget being a TGroupBox. The constructor takes any QWidget, but
    // NewGroupBoxAccessible, which makes these, accepts only that class.
    if (t == QAccessible::Name) return static_cast<const TGroupBox*>(widget())->title();
    return TPlacedAccessible::text(t);
  }
};

// The logo: a link to the project's web site, followed by its press action.
class TLinkAccessible : public TPlacedAccessible {
 public:
  explicit TLinkAccessible(QWidget* w) : TPlacedAccessible(w, QAccessible::Link) {}

  // Replaces the base's list, so the focus action is not offered; doAction likewise ignores every
  // name but press.
  QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& name) override {
    if (name == pressAction() && TakesInput()) static_cast<TImage*>(widget())->Click();
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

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
      // The base gives the accessible name or else the window's title. A box with neither is named
      // by its message, so that it is not announced without a name.
      return title.isEmpty() ? box->text() : title;
    }
    if (t == QAccessible::Value) return box->text();
    if (t == QAccessible::Help) return box->informativeText();
    return TPlacedAccessible::text(t);
  }
};

}  // namespace

QAccessibleInterface* NewButtonAccessible(QAbstractButton* button) {
  return new TButtonAccessible(button);
}

QAccessibleInterface* NewLabelAccessible(QLabel* label) { return new TLabelAccessible(label); }

QAccessibleInterface* NewScrollBarAccessible(QScrollBar* bar) {
  return new TScrollBarAccessible(bar);
}

QAccessibleInterface* NewGroupBoxAccessible(TGroupBox* frame) {
  // Passing the frame on as a QWidget needs its full class from groupbox.h; the forward
  // declaration in the header is not enough for that conversion.
  return new TGroupBoxAccessible(frame);
}

QAccessibleInterface* NewLinkAccessible(TImage* picture) { return new TLinkAccessible(picture); }

QAccessibleInterface* NewMessageBoxAccessible(QMessageBox* box) {
  return new TMessageBoxAccessible(box);
}
