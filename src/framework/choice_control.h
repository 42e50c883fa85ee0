#pragma once
#include "framework/ruzev_control.h"

namespace crv {

// Entry and exit of the combo box, check box, radio group and memo: the
// value is taken from what the control shows, OnValid and OnDepart may
// veto the exit (whatever the controller's Silent state), and no required
// check runs.
class ChoiceControl : public RuzevControl {
 public:
  using RuzevControl::RuzevControl;

 protected:
  // Value := what the control shows, without events or change tracking.
  virtual void TakeShownValue() = 0;
  // Value := what the control shows, through the value setter.
  virtual void ApplyShownValue() = 0;
  // Colours follow the focus (the combo box only).
  virtual void Recolour() {}
  // After an accepted exit (the memo counts its change here).
  virtual void ExitAccepted() {}

  void RunEntry() override;
  void RunExit() override;
};

}  // namespace crv
