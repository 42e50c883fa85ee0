#pragma once
#include <QPointer>
#include <QWidget>

class QKeyEvent;

#include "framework/ruzev_types.h"

namespace crv {

// What every data-entry control shares: its link to the window controller,
// the settings the controller and the window's binding read, the entry and
// exit events, the change flag, and the focus protocol.
//
// Focus protocol: leaving a field runs its exit validation, which may show a
// modal box and take the focus back. A modal box must never open inside a
// focus-out handler, so the exit runs from a queued call; the control that
// received the focus meanwhile postpones its entry until that exit is
// accepted, and never enters at all when the focus is taken back. A key or a
// click that comes while the exit still waits runs it first (type-ahead).
// A box the exit opens on screen first gathers the keys typed ahead of it,
// which are replayed once the exit is accepted (framework/type_ahead.h);
// so does a box of an exit run in place, by Enter in a field that answers
// it itself or by a command that commits the field being edited.
class RuzevControl {
 public:
  explicit RuzevControl(QWidget* self);
  virtual ~RuzevControl();
  RuzevControl(const RuzevControl&) = delete;
  RuzevControl& operator=(const RuzevControl&) = delete;

  QWidget* Widget() const { return self_; }
  TRuzevConf* RuzevConf() const { return conf_; }
  // Registers the control with the controller (leaving the previous one).
  void SetRuzevConf(TRuzevConf* conf);

  int NotifyCode = 0;
  bool IsWebData = false;
  QString HelpOnLine;
  bool NotEnableVar = false;
  bool NotEnableQuery = false;
  bool NotWriteTable = false;
  bool NotReadTable = false;
  TSecurity Security = Normale;
  bool Required = false;

  TNotifyEvent OnArrive;   // the operator enters the field
  TNotifyEvent OnActive;   // the window entered insert or modify mode
  TNotifyEvent OnDefault;  // the window entered insert mode
  TConvalidEvent OnDepart;
  TConvalidEvent OnValid;

  bool IsChange() const { return isChange_; }
  bool Focused() const { return focused_; }
  // The last exit was refused and the focus taken back.
  bool ExitRefused() const { return exitRefused_; }

  // Answers one of the controller's mode messages (MM_...).
  virtual void HandleModeMessage(int message) = 0;
  // Called once the window has created all its controls.
  virtual void Loaded() {}
  // Group operations of the controller; controls outside groups ignore them.
  virtual void GroupSetEditable() {}
  virtual void GroupSetReadOnly() {}
  virtual void GroupEnable() {}
  virtual void GroupDisable() {}

  // Runs the exit validation now (the window commits the field being edited
  // before a command); the control keeps the focus. True when accepted.
  bool CommitExit();
  // The operator typed in the field since entering it (not taken yet).
  virtual bool HasTypedText() const { return false; }
  // The field answers this key itself by running its exit in place (Enter
  // always; Tab in a field whose exit opens what follows it): the keys typed
  // after it are held for the boxes and dialogs of that exit.
  virtual bool ExitsInPlaceOn(const QKeyEvent& key) const;
  // Runs now the exit validation of the field the operator has just left,
  // when its queued run is still to come. False when it was refused (the
  // focus is back in that field).
  static bool RunPendingExit();
  // The window moved to another mode (a document saved, cancelled or begun)
  // while a box or another window had the keyboard: the field left for it
  // belonged to the document that was, and owes no exit when the focus
  // comes back.
  static void ModeChanged(const TRuzevConf* conf);

 protected:
  // The entry and exit steps of each class.
  virtual void RunEntry() = 0;
  virtual void RunExit() = 0;

  // For focusInEvent / focusOutEvent of the widget.
  void FocusGained(Qt::FocusReason reason);
  void FocusLost(Qt::FocusReason reason);
  // The exit ran in place (Enter answered by OnExitEnter, key capture):
  // a focus loss right after it does not run it a second time.
  void MarkExitedInPlace() { exitedInPlace_ = true; }
  void ClearExitedInPlace() { exitedInPlace_ = false; }

  // The control was given the focus while the exit of the field left for
  // it ran, and waits for that exit to end before it runs its entry.
  bool WaitsForEntry() const;

  // The focus left the field backwards (Shift+Tab, Shift+Enter): the
  // operator goes back to mend an earlier field, so a required field may be
  // left empty (the save checks it).
  bool LeftBackwards() const { return leftBackwards_; }
  // An exit run in place (keys of its own) says its direction itself.
  void SetLeavingBackwards(bool on) { leftBackwards_ = on; }

  // Focus back to the control after a refused value (ignored when the
  // controller forbids it).
  void TakeFocusBack();

  // Change flag against the saved value, with the controller's counters.
  void SetChanged();
  void ClearChanged();
  void TrackChange(bool differsFromSaved);
  // A value changed: mark the notify code.
  void MarkNotify();
  // After a value change made while focused: run the pending notify codes.
  void ExecNotifyIfFocused();
  bool Silent() const;
  bool EditMode() const;
  void ShowHelp(const QString& text);
  void FireNotify(const TNotifyEvent& event);
  // Fires a veto event; true when vetoed.
  bool FireConvalid(const TConvalidEvent& event, bool abort = false);

  bool isChange_ = false;
  bool focused_ = false;
  bool returning_ = false;
  bool restoring_ = false;
  bool exitRefused_ = false;

 private:
  class InputWatch;
  // The keys and clicks that come while an exit waits or runs in place.
  static void WatchInput();
  void RunQueuedExit();

  QWidget* self_;
  QPointer<TRuzevConf> conf_;
  bool exitedInPlace_ = false;
  bool leftBackwards_ = false;
};

}  // namespace crv
