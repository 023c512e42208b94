// Accessible interfaces for the program's own widgets, and the names of the standard ones.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "accessiblecontrols.h"
#include "accessibletext.h"
#include "entryfield.h"
#include "factortext.h"
#include "groupbox.h"
#include "memo.h"
#include "image.h"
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

// A frame: a grouping named by its caption, whatever the caption is at the time.
class TGroupBoxAccessible : public TPlacedAccessible {
 public:
  explicit TGroupBoxAccessible(QWidget* w) : TPlacedAccessible(w, QAccessible::Grouping) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const TGroupBox*>(widget())->title();
    return TPlacedAccessible::text(t);
  }
};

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

// The logo: a link to the project's web site, followed by its press action.
class TLinkAccessible : public TPlacedAccessible {
 public:
  explicit TLinkAccessible(QWidget* w) : TPlacedAccessible(w, QAccessible::Link) {}

  QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& name) override {
    if (name == pressAction() && TakesInput()) static_cast<TImage*>(widget())->Click();
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }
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

// The help text: a read-only text that can be read line by line (its lines as laid out),
// selected and copied, and offers no editable text: whatever asks to change it changes nothing.
// Offsets count characters, as in the entry fields.
class TMemoAccessible : public TPlacedAccessible, public QAccessibleTextInterface {
 public:
  explicit TMemoAccessible(QWidget* w) : TPlacedAccessible(w, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return TPlacedAccessible::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = TPlacedAccessible::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Memo()->toPlainText();
    return TPlacedAccessible::text(t);
  }
  void setText(QAccessible::Text, const QString&) override {}

  // The text interface, on the memo's document and its cursor.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const QTextCursor c = Memo()->textCursor();
    if (selectionIndex != 0 || !c.hasSelection()) return;
    const TCharacterText text = Text();
    *startOffset = text.Offset(c.selectionStart());
    *endOffset = text.Offset(c.selectionEnd());
  }
  int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex != 0 || !TakesInput()) return;
    QTextCursor c = Memo()->textCursor();
    c.clearSelection();
    Memo()->setTextCursor(c);
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0 || !TakesInput()) return;
    const TCharacterText text = Text();
    QTextCursor c = Memo()->textCursor();
    c.setPosition(text.Index(startOffset));
    c.setPosition(text.Index(endOffset), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(c);
  }
  int cursorPosition() const override { return Text().Offset(Memo()->textCursor().position()); }
  void setCursorPosition(int position) override {
    if (!TakesInput()) return;
    QTextCursor c = Memo()->textCursor();
    c.setPosition(Text().Index(position));
    Memo()->setTextCursor(c);
  }
  QString text(int startOffset, int endOffset) const override {
    return Text().Mid(startOffset, endOffset);
  }
  int characterCount() const override { return Text().Count(); }
  QRect characterRect(int offset) const override {
    // Answered at once past the end: a caller may ask of every offset up to one far beyond it.
    if (offset < 0 || offset >= Memo()->document()->characterCount()) return {};
    const TCharacterText text = Text();
    if (offset >= text.Count()) return {};
    const QRectF box = Memo()->CharacterBox(text.Index(offset));
    return box.isEmpty() ? QRect() : ScreenEdges(*Memo()->viewport(), box);
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = WidgetPoint(*Memo()->viewport(), point);
    if (!Memo()->viewport()->rect().contains(local)) return -1;
    const int place = Text().Offset(Memo()->cursorForPosition(local).position());
    return CharacterAtPoint(*this, place, point);
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    if (!TakesInput()) return;
    const TCharacterText text = Text();
    QTextCursor c(Memo()->document());
    c.setPosition(text.Index(endIndex));
    c.setPosition(text.Index(startIndex), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(c);
    Memo()->ensureCursorVisible();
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
    return Piece(TTextSide::kBefore, offset, boundary, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return Piece(TTextSide::kAt, offset, boundary, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return Piece(TTextSide::kAfter, offset, boundary, startOffset, endOffset);
  }

 private:
  TMemo* Memo() const { return static_cast<TMemo*>(widget()); }
  TCharacterText Text() const { return TCharacterText(Memo()->toPlainText()); }

  QString Piece(TTextSide side, int offset, QAccessible::TextBoundaryType boundary,
                int* startOffset, int* endOffset) const {
    const TCharacterText text = Text();
    QList<int> lines;
    for (int start : Memo()->LineStarts()) lines.append(text.Offset(start));
    return TextPiece(text, lines, side, offset, boundary, startOffset, endOffset);
  }
};

// Every widget of the windows, the error box and the menus speaks through an interface of the
// program's, which places it in the screen's own pixels. The factory is asked with each class name
// from the widget's own down; it answers at the first.
QAccessibleInterface* ProgramWidgetAccessible(const QString& className, QObject* object) {
  if (!object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
    return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("TForm1")) return new TWindowAccessible(widget, QAccessible::Window);
  if (className == QLatin1String("Thelpform"))
    return new TWindowAccessible(widget, QAccessible::Dialog);
  if (className == QLatin1String("TMemo")) return new TMemoAccessible(widget);
  if (className == QLatin1String("TGroupBox")) return new TGroupBoxAccessible(widget);
  if (className == QLatin1String("TRowStrip"))
    return new TStripAccessible(static_cast<TRowStrip*>(widget));
  if (className == QLatin1String("TImage")) return new TLinkAccessible(widget);
  return StandardControlAccessible(widget);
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
