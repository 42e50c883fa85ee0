#pragma once
#include <functional>

#include "framework/ruzev_control.h"

class QKeyEvent;

namespace crv {

// Entry and exit of the combo box, check box, radio group and memo: the
// value is taken from what the control shows, OnValid and OnDepart may
// veto the exit (whatever the controller's Silent state), and no required
// check runs. They also answer the controller's mode messages alike: each
// says only how it keeps its value and how it opens and closes for a mode.
class ChoiceControl : public RuzevControl {
 public:
  using RuzevControl::RuzevControl;

  void HandleModeMessage(int message) override;
  // A control that a group switches: enabled again only while the window
  // edits; disabled and emptied.
  void EnableIfEditing();
  void DisableAndClear();

 protected:
  // Value := what the control shows, without events or change tracking.
  virtual void TakeShownValue() = 0;
  // Value := what the control shows, through the value setter.
  virtual void ApplyShownValue() = 0;
  // Colours follow the focus (the combo box only).
  virtual void Recolour() {}
  // After an accepted exit (the memo counts its change here).
  virtual void ExitAccepted() {}

  // The value kept for a later restore, the restore (change events are
  // silenced by restoring_) and the empty value.
  virtual void StoreValue() = 0;
  virtual void RestoreValue() = 0;
  virtual void ClearValue() = 0;
  // The controller's colours changed.
  virtual void ApplyModeColours() {}
  // How the control opens for a new record, a change, a query, and closes
  // for viewing. By default it is enabled and disabled.
  virtual void OpenForInsert();
  virtual void OpenForChange();
  virtual void OpenForQuery();
  virtual void CloseForView();

  // Enter moves to the next field as Tab does, Shift+Enter to the previous
  // one as Shift+Tab (queued, so that the key's own handling ends first):
  // true when the key was Enter.
  bool EnterMovesOn(QKeyEvent* e, std::function<void(bool forward)> move);

  void RunEntry() override;
  void RunExit() override;
};

}  // namespace crv
