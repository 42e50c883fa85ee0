#include "framework/type_ahead.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>

namespace crv {
// Named, not anonymous: the unity build joins this file with others.
namespace typeahead {

// The keyboard counts as resting once no key has come for this long: longer
// than the pause between two keys of a typist going on, shorter than the
// wait of one who stopped to read.
constexpr int kRestingMs = 400;
// A key held down keeps repeating: the box opens all the same.
constexpr int kLongestGatherMs = 30000;
// The replay waits this long for a window to take the keyboard back; and
// longer while a window of the program stands on the screen for the window
// manager to give it the keyboard (a box just gone, a dialog just shown),
// which a busy machine makes slow.
constexpr int kLongestTargetWaitMs = 3000;
constexpr int kLongestActivationWaitMs = 30000;

// A click held with the keys: a press, release or double click of the
// mouse, where its window had it.
struct HeldClick {
  QEvent::Type type = QEvent::None;
  QPointer<QWindow> window;
  QPointF local, global;
  Qt::MouseButton button = Qt::NoButton;
  Qt::MouseButtons buttons;
};

struct HeldKey {
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
  bool autoRepeat;
  ushort count;
  quint32 scanCode, virtualKey, nativeModifiers;
  HeldClick click;  // a click, not a key, when its type is set
  bool IsClick() const { return click.type != QEvent::None; }
};

// A key typed again at once comes marked as repeated (the window system
// tells a key held down by a release and a press at the same instant), and
// the windows ignore a repeated key that does not come from the keyboard
// itself: held and replayed, it is the key typed that it was.
HeldKey Copy(const QKeyEvent& e) {
  return {e.key(), e.modifiers(), e.text(), false, ushort(e.count()),
          e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(), {}};
}

// The GUI thread's state: one keyboard, one queue of keys held.
QList<HeldKey> held;
// The exits running, innermost last: the modal dialog over which each began
// (none: null), and whether the keyboard was in use then.
struct RunningExit {
  const QWidget* under;
  bool keyboardInUse;
};
QList<RunningExit> exits;
// Started by each key from the keyboard itself (not replayed, nor sent by
// the program to a field).
QElapsedTimer keyboardClock;
// The message boxes open, innermost last: the window each opened over, the
// keys it acts on, and whether it still takes the keys held (the first key
// that means nothing to it ends that).
struct OpenBox {
  const QWidget* under;
  std::function<bool(const QKeyEvent&)> acts;
  bool takesHeld;
};
QList<OpenBox> boxes;
int gathering = 0;
int behindQueued = 0;  // keys wait for the queued work of the last one
QTimer* resting = nullptr;  // the gathering loop's, restarted by each key
TypeAheadKeyInHand* keyInHand = nullptr;
// A replayed key on its way: its shortcut check passes as the key does.
bool replayedKeyOnItsWay = false;
// A replayed click on its way: delivered as the window system delivers it.
bool replayedClickOnItsWay = false;
bool replayScheduled = false;
int targetWaitMs = 0;
QList<QPointer<QWidget>> replayedUnder;  // the modal dialog under which each key at work was replayed

bool Capturing() { return gathering > 0 || behindQueued > 0 || (!held.isEmpty() && boxes.isEmpty()); }

// An exit runs in the window that has the keyboard (not one below a dialog
// it opened).
bool ExitAtWorkHere() {
  const QWidget* modal = QApplication::activeModalWidget();
  return std::any_of(exits.cbegin(), exits.cend(), [modal](const RunningExit& e) { return e.under == modal; });
}
// A box or a dialog opening now is the last exit's own.
bool BoxOfAnExit() { return !exits.isEmpty() && exits.last().under == QApplication::activeModalWidget(); }

// Keys can be on their way only from a keyboard in use: one that gave a key
// within the resting time.
bool KeyboardInUse() { return keyboardClock.isValid() && keyboardClock.elapsed() < kRestingMs; }

HeldKey HoldClick(QWindow* window, const QMouseEvent& e) {
  HeldKey k{0, e.modifiers(), {}, false, 0, 0, 0, 0, {}};
  k.click = {e.type(), window, e.position(), e.globalPosition(), e.button(), e.buttons()};
  return k;
}

class KeyHold : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride:
        if (replayedKeyOnItsWay) {
          replayedKeyOnItsWay = false;
          return false;
        }
        if (!Capturing()) return false;
        e->accept();  // no shortcut runs: the key itself is held next
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (!e->spontaneous()) {
          if (e->type() == QEvent::KeyPress) replayedKeyOnItsWay = false;
          return false;
        }
        // A key of the keyboard reaches the window first, before any field
        // handles it (a key sent straight to a field is the program's own).
        if (e->type() == QEvent::KeyPress && watched->isWindowType()) keyboardClock.start();
        if (!Capturing()) return false;
        if (e->type() == QEvent::KeyPress) {
          held.append(Copy(*static_cast<QKeyEvent*>(e)));
          if (resting) resting->start();
        }
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        if (!e->spontaneous() || replayedClickOnItsWay) return false;
        // While the keys are gathered the box is still to come: a click
        // would act between keys typed before it.
        if (gathering > 0) return true;
        // A click made while keys typed before it wait takes its turn
        // behind them, as a key does (it is held where its window gets it,
        // before any widget).
        if (!watched->isWindowType() || !Capturing()) return false;
        held.append(HoldClick(static_cast<QWindow*>(watched), *static_cast<QMouseEvent*>(e)));
        return true;
      case QEvent::Wheel:
        return gathering > 0 && e->spontaneous();
      default:
        return false;
    }
  }
};

void WatchKeys() {
  static QPointer<KeyHold> installed;
  if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  installed = new KeyHold;
  installed->setParent(qApp);
  qApp->installEventFilter(installed);
}

// Where the keyboard is: the open popup, else the focused field of the
// active window, unless a modal dialog holds the keyboard elsewhere.
QWidget* Target() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !focus->isVisible() || !focus->window()->isActiveWindow()) return nullptr;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && focus->window() != modal && !modal->isAncestorOf(focus)) return nullptr;
  return focus;
}

void ScheduleReplay(int ms);

void Deliver(QWidget* target, QEvent::Type type, const HeldKey& k) {
  QKeyEvent e(type, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text, k.autoRepeat, k.count);
  replayedKeyOnItsWay = type == QEvent::KeyPress;
  QCoreApplication::sendEvent(target, &e);
  replayedKeyOnItsWay = false;
}

// No window of the program has the keyboard, and one is on the screen to
// take it.
bool WindowAwaitsKeyboard() {
  if (QApplication::activeWindow()) return false;
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
    return w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
  });
}

// The window the keyboard should be in has not taken it yet: the replay
// waits, but not for ever.
void WaitForTarget() {
  targetWaitMs += 20;
  if (targetWaitMs > (WindowAwaitsKeyboard() ? kLongestActivationWaitMs : kLongestTargetWaitMs)) {
    held.clear();  // nothing takes the keyboard back: the keys have nowhere to land
    targetWaitMs = 0;
    return;
  }
  ScheduleReplay(20);
}

// A click goes to the window it was made in, as the window system gives it
// (the widget under it, the focus it takes, a modal dialog blocking it).
void DeliverClick(const HeldClick& c, Qt::KeyboardModifiers modifiers) {
  if (!c.window) return;
  QMouseEvent e(c.type, c.local, c.local, c.global, c.button, c.buttons, modifiers);
  QSpontaneKeyEvent::setSpontaneous(&e);
  replayedClickOnItsWay = true;
  QCoreApplication::instance()->notify(c.window, &e);
  replayedClickOnItsWay = false;
}

void DeliverHeld(QWidget* target) {
  targetWaitMs = 0;
  const HeldKey k = held.takeFirst();
  ScheduleReplay(0);
  if (k.IsClick()) {
    const QWidget* focusBefore = QApplication::focusWidget();
    DeliverClick(k.click, k.modifiers);
    if (QApplication::focusWidget() != focusBefore) TypeAheadBehindQueuedWork();
    return;
  }
  QPointer<QWidget> guard = target;
  const QWidget* focusBefore = QApplication::focusWidget();
  replayedUnder << QApplication::activeModalWidget();
  Deliver(target, QEvent::KeyPress, k);
  if (guard) Deliver(guard, QEvent::KeyRelease, k);
  replayedUnder.removeLast();
  // A key that moved the focus left the exit of the field it left to a
  // queued call: the next key waits for it, as a key typed after it would
  // (an F12 confirms what that exit made of the field).
  if (QApplication::focusWidget() != focusBefore) TypeAheadBehindQueuedWork();
}

// A message box on screen takes the keys held first in the queue as long
// as they act on it; then they wait for it to close.
void OfferToBox(OpenBox& box) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!box.takesHeld || !modal || modal == box.under) return ScheduleReplay(20);
  QWidget* target = Target();
  if (!target || target->window() != modal) return WaitForTarget();
  const HeldKey& k = held.first();
  if (k.IsClick()) {  // made for the window below: it waits for the box to close
    box.takesHeld = false;
    return ScheduleReplay(20);
  }
  const QKeyEvent key(QEvent::KeyPress, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text,
                      k.autoRepeat, k.count);
  if (!box.acts(key)) {
    box.takesHeld = false;
    return ScheduleReplay(20);
  }
  DeliverHeld(target);
}

// One key a turn: the next waits until the work of the last one is over,
// or until that work waits for the operator in a dialog of its own, which
// then takes the next keys (as the keyboard would give them).
void ReplayStep() {
  replayScheduled = false;
  if (held.isEmpty()) return;
  if (behindQueued > 0) return ScheduleReplay(0);  // its turn comes after theirs
  if (gathering > 0) return ScheduleReplay(20);
  if (!boxes.isEmpty()) return OfferToBox(boxes.last());
  const bool lastAtWork = !replayedUnder.isEmpty() && QApplication::activeModalWidget() == replayedUnder.last();
  if (ExitAtWorkHere() || lastAtWork) return ScheduleReplay(20);
  if (held.first().IsClick()) return DeliverHeld(nullptr);
  QWidget* target = Target();
  if (!target) return WaitForTarget();
  DeliverHeld(target);
}

void ScheduleReplay(int ms) {
  if (replayScheduled || held.isEmpty()) return;
  replayScheduled = true;
  QTimer::singleShot(ms, qApp, ReplayStep);
}

// Runs the event loop until the keyboard rests, holding every key.
void GatherKeysTypedAhead() {
  WatchKeys();
  QEventLoop loop;
  QTimer rest, longest;
  rest.setSingleShot(true);
  rest.setInterval(kRestingMs);
  longest.setSingleShot(true);
  QObject::connect(&rest, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&longest, &QTimer::timeout, &loop, &QEventLoop::quit);
  QTimer* outer = resting;
  resting = &rest;
  ++gathering;
  rest.start();
  longest.start(kLongestGatherMs);
  loop.exec();
  --gathering;
  resting = outer;
}

}  // namespace typeahead

TypeAheadExit::TypeAheadExit(Run run) {
  typeahead::WatchKeys();
  typeahead::exits << typeahead::RunningExit{QApplication::activeModalWidget(), typeahead::KeyboardInUse()};
  if (run == InPlace) {
    hidesKey_ = true;
    hiddenKey_ = typeahead::keyInHand;
    typeahead::keyInHand = nullptr;
  }
}

TypeAheadExit::~TypeAheadExit() {
  typeahead::exits.removeLast();
  if (hidesKey_) typeahead::keyInHand = hiddenKey_;
  if (refused_) {
    typeahead::held.clear();  // typed for the fields after one that must be mended first
    return;
  }
  typeahead::ScheduleReplay(0);
}

void TypeAheadBehindQueuedWork() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  typeahead::WatchKeys();
  ++typeahead::behindQueued;
  QMetaObject::invokeMethod(
      qApp,
      [] {
        --typeahead::behindQueued;
        typeahead::ScheduleReplay(0);
      },
      Qt::QueuedConnection);
}

TypeAheadKeyInHand::TypeAheadKeyInHand(const QKeyEvent& key) : key_(key), outer_(typeahead::keyInHand) { typeahead::keyInHand = this; }

TypeAheadKeyInHand::~TypeAheadKeyInHand() { typeahead::keyInHand = outer_; }

namespace typeahead {

// Before a box or a dialog of an exit shows, the keys typed ahead are taken
// in hand, the key being delivered first among them.
void GatherForAnExit() {
  if (!BoxOfAnExit()) return;
  if (keyInHand && !keyInHand->taken_) {
    held.prepend(Copy(keyInHand->key_));
    keyInHand->taken_ = true;
  }
  GatherKeysTypedAhead();
}

}  // namespace typeahead

TypeAheadBox::TypeAheadBox(std::function<bool(const QKeyEvent&)> actsOnBox) {
  typeahead::GatherForAnExit();
  typeahead::boxes << typeahead::OpenBox{QApplication::activeModalWidget(), std::move(actsOnBox), true};
  typeahead::ScheduleReplay(0);
}

TypeAheadBox::~TypeAheadBox() { typeahead::boxes.removeLast(); }

// Gathering runs the event loop before the dialog shows: work already queued
// for its run (a program that types its fields or confirms it) would find it
// hidden. Keys can be on their way only from a keyboard in use when the exit
// began or since; otherwise nothing is gathered and the dialog opens at once.
TypeAheadDialog::TypeAheadDialog() {
  using namespace typeahead;
  if (!exits.isEmpty() && (exits.last().keyboardInUse || KeyboardInUse())) GatherForAnExit();
}

void TypeAheadDialog::Shown() { typeahead::ScheduleReplay(0); }

}  // namespace crv
