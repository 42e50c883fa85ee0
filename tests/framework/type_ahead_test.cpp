#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "framework/type_ahead.h"

using namespace crv;

namespace {

// Given to the window as the window system gives it, with no turn of the
// event loop between one and the next (the keyboard and the mouse outrun
// a busy program).
void FromTheWindowSystem(QWindow* window, QEvent&& e) {
  QSpontaneKeyEvent::setSpontaneous(&e);
  QCoreApplication::instance()->notify(window, &e);
}
void Type(QWindow* window, Qt::Key key, const QString& text) {
  FromTheWindowSystem(window, QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  FromTheWindowSystem(window, QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}
void Click(QWindow* window, QPoint at) {
  const QPointF global = window->mapToGlobal(at);
  FromTheWindowSystem(window, QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton,
                                          Qt::NoModifier));
  FromTheWindowSystem(window, QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton,
                                          Qt::NoModifier));
}

// A form of line edits on the screen, holding the keyboard in its first.
struct ShownForm {
  explicit ShownForm(int fields) {
    auto* layout = new QVBoxLayout(&form);
    for (int i = 0; i < fields; ++i) {
      edits << new QLineEdit(&form);
      layout->addWidget(edits.last());
    }
  }
  bool Show() {
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) return false;
    edits.first()->setFocus();
    return form.windowHandle() != nullptr;
  }
  QWidget form;
  QList<QLineEdit*> edits;
};

}  // namespace

// Keys typed while the work of the last one is still queued wait for it;
// a click made after them, on another field, waits behind them as a key
// does: the keys typed before it land where the keyboard was, those after
// it in the field clicked.
TEST(TypeAhead, AClickAfterKeysHeldTakesItsTurnBehindThem) {
  ShownForm shown(2);
  ASSERT_TRUE(shown.Show());
  QWidget& form = shown.form;
  QLineEdit *first = shown.edits[0], *second = shown.edits[1];
  QWindow* window = form.windowHandle();

  TypeAheadBehindQueuedWork();  // the last key's work is still queued
  Type(window, Qt::Key_A, "a");
  Click(window, second->mapTo(&form, second->rect().center()));
  Type(window, Qt::Key_B, "b");
  // The last key lands once those before it and the click have.
  EXPECT_TRUE(QTest::qWaitFor([&] { return second->text() == "b"; })) << second->text().toStdString();
  EXPECT_EQ(first->text(), "a");
  EXPECT_TRUE(second->hasFocus());
}

// Keys held while no window of the program has the keyboard, the program's
// window standing on the screen for the window manager to give it back (a
// box just closed on a busy machine): they wait for it longer than a
// moment, and land in the field once it has the keyboard again.
TEST(TypeAhead, KeysHeldForASlowWindowManagerLandOnceTheWindowHasTheKeyboard) {
  ShownForm shown(1);
  ASSERT_TRUE(shown.Show());
  QWidget& form = shown.form;
  QLineEdit* field = shown.edits[0];
  QWindow* window = form.windowHandle();

  TypeAheadBehindQueuedWork();  // the last key's work is still queued
  Type(window, Qt::Key_A, "a");
  Type(window, Qt::Key_B, "b");
  // A box takes the keyboard and goes; the window manager is slow to give
  // it back to the form.
  {
    QWidget box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  }
  QTest::qWait(4000);
  EXPECT_EQ(field->text(), "");
  form.activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "ab"; })) << field->text().toStdString();
}
