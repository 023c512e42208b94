// Keys held back on their way in and sent again later reach the field they were typed in.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <utility>
#include <vector>

#include "keyorder.h"
#include "window_waits.h"

namespace {

// Holds every key from the window system and sends it again when told, to the object it was
// going to: what the accessibility bridge does while an assistive client listens.
class THoldKeys : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!event->spontaneous() ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    held_.emplace_back(receiver, std::make_unique<QKeyEvent>(
                                     key->type(), key->key(), key->modifiers(),
                                     key->nativeScanCode(), key->nativeVirtualKey(),
                                     key->nativeModifiers(), key->text(), key->isAutoRepeat()));
    return true;
  }

  std::size_t Held() const { return held_.size(); }

  void SendAgain() {
    for (auto& [receiver, key] : held_)
      if (receiver) QCoreApplication::postEvent(receiver, key.release());
    held_.clear();
  }

 private:
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QKeyEvent>>> held_;
};

}  // namespace

class KeyOrderTest : public QObject {
  Q_OBJECT

 private slots:
  void heldKeyGoesToTheFieldTypedIn();
  void keysStraightThroughAreNotHeld();
};

void KeyOrderTest::heldKeyGoesToTheFieldTypedIn() {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* a = new QLineEdit(&window);
  auto* b = new QLineEdit(&window);
  layout->addWidget(a);
  layout->addWidget(b);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window, kWindowWaitMs));
  a->setFocus();
  THoldKeys holder;
  qApp->installEventFilter(&holder);
  // fault 12: 5 typed in a, then a click moves the focus to b before 5 comes back, then 6.
  QTest::keyClick(window.windowHandle(), Qt::Key_5, Qt::NoModifier);
  QCOMPARE(holder.Held(), std::size_t{2});
  b->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(window.windowHandle(), Qt::Key_6, Qt::NoModifier);
  holder.SendAgain();
  QCoreApplication::processEvents();
  qApp->removeEventFilter(&holder);
  QCOMPARE(a->text(), QStringLiteral("5"));
  QCOMPARE(b->text(), QStringLiteral("6"));
  QCOMPARE(static_cast<TApplication*>(qApp)->HeldKeys(), std::size_t{0});
}

void KeyOrderTest::keysStraightThroughAreNotHeld() {
  QWidget window;
  auto* a = new QLineEdit(&window);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window, kWindowWaitMs));
  a->setFocus();
  QTest::keyClick(window.windowHandle(), Qt::Key_7, Qt::NoModifier);
  QCOMPARE(a->text(), QStringLiteral("7"));
  QCOMPARE(static_cast<TApplication*>(qApp)->HeldKeys(), std::size_t{0});
}

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  KeyOrderTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "keyorder_test.moc"
