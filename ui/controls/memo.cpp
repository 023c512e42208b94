// The help window's text: its fixed line pitch, its Dutch menu, and no way in for edits.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "dutchmenuitems.h"

namespace {

// Stacks a text's lines TMemo::kLinePitch pixels apart whatever leading its font reports. The
// help text's font, Liberation Sans (Arial's metrics) at 15 pixels, is 17 pixels from ascent to
// descent; one Qt release adds the half pixel of leading the font asks for and puts the lines 18
// apart, a later one adds none. A plain text stacks its blocks by the box this gives each, and
// every line of the help text is a block of its own.
class TFixedPitchLayout : public QPlainTextDocumentLayout {
 public:
  explicit TFixedPitchLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

  QRectF blockBoundingRect(const QTextBlock& block) const override {
    QRectF box = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (!block.isValid() || !block.isVisible() || block.layout() == nullptr) return box;
    const int lines = std::max(1, block.layout()->lineCount());
    // The plain layout keeps the document's margin below the last block.
    const qreal below = block.next().isValid() ? 0 : document()->documentMargin();
    box.setHeight(lines * TMemo::kLinePitch + below);
    return box;
  }
};

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // The text edit takes its signals from the document's layout when it is given the document, so
  // the layout is put in place before that.
  auto* text = new QTextDocument(this);
  text->setDocumentLayout(new TFixedPitchLayout(text));
  setDocument(text);
  setReadOnly(true);
  setAcceptDrops(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Input methods (dead keys and Compose among them) are told that nothing can be typed here.
  if (query == Qt::ImEnabled) return false;
  return QPlainTextEdit::inputMethodQuery(query);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) { event->ignore(); }

QList<int> TMemo::LineStarts() const {
  QList<int> starts;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    // A block is laid out when first asked for its place, which a change of width undoes. A
    // hidden text has no width of its own yet (it comes with the first showing): its lines are
    // then its paragraphs.
    if (isVisible()) blockBoundingGeometry(block);
    const QTextLayout* layout = block.layout();
    if (!isVisible() || layout == nullptr || layout->lineCount() == 0) {
      starts.append(block.position());
      continue;
    }
    for (int i = 0; i < layout->lineCount(); ++i)
      starts.append(block.position() + layout->lineAt(i).textStart());
  }
  return starts;
}

QRectF TMemo::CharacterBox(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (position < 0 || !block.isValid() || block.layout() == nullptr) return {};
  const QPointF origin = blockBoundingGeometry(block).translated(contentOffset()).topLeft();
  const QTextLayout* layout = block.layout();
  const int inBlock = position - block.position();
  if (inBlock >= block.length()) return {};  // past the text's end
  const QTextLine line = layout->lineForTextPosition(inBlock);
  if (!line.isValid()) return {};
  const QString text = block.text();
  qreal left = line.cursorToX(inBlock);
  qreal right = left + fontMetrics().horizontalAdvance(QLatin1Char(' '));
  if (inBlock < text.size()) {
    const bool pair = text.at(inBlock).isHighSurrogate() && inBlock + 1 < text.size() &&
                      text.at(inBlock + 1).isLowSurrogate();
    right = line.cursorToX(inBlock + (pair ? 2 : 1));
  }
  if (right < left) std::swap(left, right);
  return QRectF(origin.x() + left, origin.y() + line.y(), right - left,
                std::min<qreal>(line.height(), kLinePitch));
}

QMenu* TMemo::CreateContextMenu(const QPoint& pos) {
  QMenu* menu = createStandardContextMenu(pos);
  NameStandardItemsInDutch(*menu, TMenuKeys::kQt);
  return menu;
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu(event->pos());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

bool TMemo::canInsertFromMimeData(const QMimeData*) const { return false; }

void TMemo::insertFromMimeData(const QMimeData*) {}

void TMemo::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }

void TMemo::dragMoveEvent(QDragMoveEvent* event) { event->ignore(); }

void TMemo::dropEvent(QDropEvent* event) { event->ignore(); }
