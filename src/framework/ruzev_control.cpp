#include "framework/ruzev_control.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QApplication>
#include <QMetaObject>
#include <QMouseEvent>

#include "framework/ruzev_conf.h"
#include "framework/type_ahead.h"

namespace crv {
namespace {

// Focus is process-wide: at most one exit waits for its queued run, and at
// most one control waits for that exit before it runs its entry.
RuzevControl* pendingExit = nullptr;
RuzevControl* waitingEntry = nullptr;
bool exitRunning = false;
// The field that had the focus when a box or another window took it: the
// focus may come back to another field (moved by program meanwhile), and
// then that field is left as if directly.
RuzevControl* leftForAnotherWindow = nullptr;

bool WindowSwitch(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

bool EnterKey(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// The copies of keys the input watch delivers itself: they pass it.
QList<const QEvent*> keysOnTheirWay;

enum class Watch { Again, Passes };

// Delivered again, a key is the key typed: a key typed twice at once comes
// marked as repeated (the window system tells a key held down by a release
// and a press at the same instant), and the windows ignore a repeated key
// that does not come from the keyboard itself.
void DeliverAgain(QWidget* to, const QKeyEvent& key, Watch watch) {
  QKeyEvent again(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                  key.nativeModifiers(), key.text(), false, ushort(key.count()));
  if (watch == Watch::Passes) keysOnTheirWay << &again;
  QCoreApplication::sendEvent(to, &again);
  keysOnTheirWay.removeOne(&again);
}

}  // namespace

// A click on a button is a command, and a command comes after the exit
// validation of the field being edited. A button that takes the focus on
// the press leaves that exit queued, and the release may come in the same
// batch of input, before it: the button's action would read the field
// before its new value is taken, and the exit's change handlers would then
// undo what the action did. So the release runs the queued exit first:
// refused, the focus is back in the field and nothing is clicked; accepted,
// the button clicks, also when a warning box of the exit took its pressed
// state away. (A button that takes no focus leaves the field focused; its
// command commits the field itself, as the keys' commands do.)
//
// A key typed ahead (the next field's text, typed before the exit of the
// field just left has run) goes the same way: the exit runs first, then the
// key goes where the keyboard is after it. The field entered meanwhile is
// entered before its first key, and the text typed into it is taken when
// it is left, as if the operator had waited.
//
// Enter leaves a field as Tab does, but the field answers it itself: its
// exit runs in place, or its move to the next field is queued. The exit in
// place holds the keys typed ahead of its box as a queued exit does, and
// the keys typed after an Enter whose move is queued wait for that move, as
// they would go to the next field after a Tab. Tab in a field that answers
// it in place (its exit opens the dialogs that follow the field) goes the
// same way: whichever key leaves the field, its dialogs take the keys typed
// for them.
class RuzevControl::InputWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && watched->isWindowType())
      return KeyReachesWindow(static_cast<QKeyEvent*>(e));
    if (e->type() == QEvent::KeyPress) return KeyPressed(watched, static_cast<QKeyEvent*>(e));
    if (e->type() != QEvent::MouseButtonRelease || !pendingExit || exitRunning || !watched->isWidgetType())
      return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isDown()) return false;
    QPointer<QAbstractButton> guard = button;
    const bool accepted = RuzevControl::RunPendingExit();
    if (!guard) return true;
    if (!accepted) {
      button->setDown(false);
      return true;
    }
    if (button->isDown()) return false;
    const auto* release = static_cast<QMouseEvent*>(e);
    if (button->isEnabled() && button->rect().contains(release->position().toPoint())) button->click();
    return true;
  }

 private:
  // A key of the keyboard reaches its window before any widget. The
  // windows' key previews, which run commands, are application filters as
  // this one is, and may come before it for a key that reaches a widget:
  // so the exit of the field just left runs here, before anything takes
  // the key, and the key then goes where the keyboard is after that exit.
  static bool KeyReachesWindow(QKeyEvent* key) {
    if (!key->spontaneous() || !pendingExit || exitRunning) return false;
    TypeAheadKeyInHand hand(*key);
    RuzevControl::RunPendingExit();
    // A box of the exit gathered the keys typed ahead, this one first: they
    // are replayed once the exit is over (dropped when refused).
    return hand.Taken();
  }

  static bool KeyPressed(QObject* watched, QKeyEvent* key) {
    // Its first delivery only: the widget that has the keyboard.
    if (!watched->isWidgetType() || watched != QApplication::focusWidget() || keysOnTheirWay.contains(key))
      return false;
    if (pendingExit && !exitRunning) {
      QPointer<QObject> target = watched;
      {
        TypeAheadKeyInHand hand(*key);
        RuzevControl::RunPendingExit();
        // A box of the exit gathered the keys typed ahead, this one first:
        // they are replayed once the exit is over (dropped when refused).
        if (hand.Taken()) return true;
      }
      QWidget* now = QApplication::focusWidget();
      if (!now) return true;
      if (!target || now != target) {
        DeliverAgain(now, *key, Watch::Again);  // a field's own Enter, there too
        return true;
      }
    }
    auto* control = dynamic_cast<RuzevControl*>(static_cast<QWidget*>(watched));
    if (!control || !control->ExitsInPlaceOn(*key)) return false;
    QPointer<QWidget> field = control->Widget();
    control->exitRefused_ = false;
    {
      TypeAheadExit typedAhead(TypeAheadExit::InPlace);
      DeliverAgain(field, *key, Watch::Passes);
      if (field && control->exitRefused_) typedAhead.Refused();
    }
    if (field && field->hasFocus()) TypeAheadBehindQueuedWork();
    return true;
  }
};

void RuzevControl::WatchInput() {
  static bool installed = false;
  if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  installed = true;
  QCoreApplication::instance()->installEventFilter(new InputWatch);
}

bool RuzevControl::ExitsInPlaceOn(const QKeyEvent& key) const { return EnterKey(key); }

bool RuzevControl::RunPendingExit() {
  if (!pendingExit || exitRunning) return true;
  RuzevControl* field = pendingExit;
  field->RunQueuedExit();
  return !field->exitRefused_;
}

void RuzevControl::ModeChanged(const TRuzevConf* conf) {
  RuzevControl* left = leftForAnotherWindow;
  if (!left || left->conf_ != conf) return;
  // Its exit, run late, would check the new document's empty fields.
  leftForAnotherWindow = nullptr;
  left->focused_ = false;
}

RuzevControl::RuzevControl(QWidget* self) : self_(self) { WatchInput(); }

RuzevControl::~RuzevControl() {
  if (pendingExit == this) pendingExit = nullptr;
  if (waitingEntry == this) waitingEntry = nullptr;
  if (leftForAnotherWindow == this) leftForAnotherWindow = nullptr;
  if (conf_) conf_->RemoveControl(this);
}

void RuzevControl::SetRuzevConf(TRuzevConf* conf) {
  if (conf_ == conf) return;
  if (conf_) conf_->RemoveControl(this);
  conf_ = conf;
  if (conf_) conf_->AddControl(this);
}

bool RuzevControl::CommitExit() {
  // The field was left and its exit still waits for its queued run: the
  // command comes after that exit, which runs now.
  if (pendingExit == this) return exitRunning ? !exitRefused_ : RunPendingExit();
  if (!focused_) return true;
  leftBackwards_ = false;
  TypeAheadExit typedAhead(TypeAheadExit::InPlace);
  RunExit();
  if (exitRefused_) {
    typedAhead.Refused();
    return false;
  }
  if (self_->hasFocus()) RunEntry();
  return true;
}

bool RuzevControl::WaitsForEntry() const { return waitingEntry == this; }

void RuzevControl::FocusGained(Qt::FocusReason reason) {
  RuzevControl* previous = leftForAnotherWindow;
  leftForAnotherWindow = nullptr;
  if (WindowSwitch(reason) && focused_) return;  // back to the window, same field
  if (previous && previous != this && previous->focused_ && !pendingExit) previous->FocusLost(Qt::OtherFocusReason);
  if (pendingExit && pendingExit != this) {
    waitingEntry = this;
    return;
  }
  if (pendingExit == this && !exitRunning) {
    // Focus back by program before the queued exit ran: still in the field.
    pendingExit = nullptr;
    return;
  }
  exitedInPlace_ = false;
  RunEntry();
}

void RuzevControl::FocusLost(Qt::FocusReason reason) {
  if (WindowSwitch(reason)) {  // a box or another window: no exit
    if (focused_) leftForAnotherWindow = this;
    return;
  }
  if (waitingEntry == this) {
    waitingEntry = nullptr;  // never entered
    return;
  }
  if (exitedInPlace_) {
    exitedInPlace_ = false;
    return;
  }
  if (pendingExit == this) return;
  leftBackwards_ = reason == Qt::BacktabFocusReason;
  pendingExit = this;
  QMetaObject::invokeMethod(self_, [this] { RunQueuedExit(); }, Qt::QueuedConnection);
}

void RuzevControl::RunQueuedExit() {
  // Run early by a key or a click, the exit may still be showing its box
  // when its queued call comes: that call has nothing left to do.
  if (pendingExit != this || exitRunning) return;
  TypeAheadExit typedAhead;
  // Entries keep waiting while the exit runs (it may show a box).
  exitRunning = true;
  RunExit();
  exitRunning = false;
  if (exitRefused_) typedAhead.Refused();
  pendingExit = nullptr;
  RuzevControl* next = waitingEntry;
  waitingEntry = nullptr;
  if (exitRefused_ || !next) return;
  if (next->Widget()->hasFocus()) {
    next->exitedInPlace_ = false;
    next->RunEntry();
  }
}

void RuzevControl::TakeFocusBack() {
  if (conf_ && conf_->AbortSetFocus) return;
  if (conf_) conf_->InvalidateField = true;
  self_->setFocus(Qt::OtherFocusReason);
}

void RuzevControl::SetChanged() {
  if (isChange_) return;
  isChange_ = true;
  if (conf_) conf_->AddChange(+1, IsWebData);
}

void RuzevControl::ClearChanged() {
  if (!isChange_) return;
  isChange_ = false;
  if (conf_) conf_->AddChange(-1, IsWebData);
}

void RuzevControl::TrackChange(bool differsFromSaved) {
  if (restoring_) return;
  if (differsFromSaved)
    SetChanged();
  else
    ClearChanged();
}

void RuzevControl::MarkNotify() {
  if (conf_ && NotifyCode > 0) conf_->MarkNotifyCode(NotifyCode);
}

void RuzevControl::ExecNotifyIfFocused() {
  if (focused_ && conf_) conf_->ExecNotifyCodes();
}

bool RuzevControl::Silent() const { return conf_ && conf_->Silent; }
bool RuzevControl::EditMode() const { return conf_ && conf_->EditMode(); }

void RuzevControl::ShowHelp(const QString& text) {
  if (conf_) conf_->DoHelpOnLine(text);
}

void RuzevControl::FireNotify(const TNotifyEvent& event) {
  if (event) event(self_);
}

bool RuzevControl::FireConvalid(const TConvalidEvent& event, bool abort) {
  if (event) event(self_, abort);
  return abort;
}

}  // namespace crv
