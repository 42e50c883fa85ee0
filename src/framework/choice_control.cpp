#include "framework/choice_control.h"

#include "framework/ruzev_conf.h"

namespace crv {

void ChoiceControl::RunEntry() {
  TRuzevConf* conf = RuzevConf();
  if (conf) conf->CurrentControl = this;
  if (!returning_) {
    TakeShownValue();
    FireNotify(OnArrive);
    if (!HelpOnLine.isEmpty()) ShowHelp(HelpOnLine);
  }
  focused_ = true;
  returning_ = false;
  Recolour();
}

void ChoiceControl::RunExit() {
  TRuzevConf* conf = RuzevConf();
  exitRefused_ = false;
  ApplyShownValue();
  bool abort = FireConvalid(OnValid);
  if (!abort) abort = FireConvalid(OnDepart);
  if (abort) {
    exitRefused_ = true;
    returning_ = true;
    if (!(conf && conf->AbortSetFocus)) {
      if (Widget()->hasFocus()) {
        returning_ = false;  // never left
        if (conf) conf->InvalidateField = true;
      } else {
        TakeFocusBack();
      }
    }
    return;
  }
  ExitAccepted();
  focused_ = false;
  Recolour();
  if (!HelpOnLine.isEmpty()) ShowHelp(QString());
  if (conf) {
    if (!conf->AbortSetFocus) conf->InvalidateField = false;
    conf->CurrentControl = nullptr;
    conf->LastControl = this;
  }
}

}  // namespace crv
