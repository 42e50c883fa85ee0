/*
 * The controller's mode messages decide whether the control is enabled and when its value is
 * stored, restored or cleared, while RunEntry and RunExit bracket its time with the focus. Entry
 * takes the shown value and reports the arrival; exit applies the shown value and lets the
 * handlers refuse. returning_ links the two: a refused exit sets it, so that the entry that
 * follows resumes the visit without a second OnArrive or help text.
 */
#include "framework/choice_control.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

#include "framework/ruzev_conf.h"

namespace crv {

void ChoiceControl::HandleModeMessage(int message) {
  switch (message) {
    case MM_COLORS:
      ApplyModeColours();
      break;
    case MM_STOREVALUE:
      StoreValue();
      isChange_ = false;
      break;
    case MM_RESTOREVALUE:
      // Raised before RestoreValue so that the change events stay silent meanwhile; isChange_ is
      // cleared only afterwards, because a restore through the tracking setter may set it.
      restoring_ = true;
      RestoreValue();
      isChange_ = false;
      restoring_ = false;
      break;
    case MM_CLEARVALUE:
      ClearValue();
      break;
    case MM_INSERTMODE:
      OpenForInsert();
      FireNotify(OnActive);
      // Without a controller the defaults are still asked for; only a controller with NoDefaults
      // set suppresses them.
      if (!(RuzevConf() && RuzevConf()->NoDefaults)) FireNotify(OnDefault);
      break;
    case MM_VARMODE:
      OpenForChange();
      FireNotify(OnActive);
      break;
    case MM_QUERYMODE:
      OpenForQuery();
      break;
    case MM_VIEWMODE:
      CloseForView();
      break;
    default:
      break;
  }
}

void ChoiceControl::OpenForInsert() { Widget()->setEnabled(true); }

void ChoiceControl::OpenForChange() {
  if (!NotEnableVar) Widget()->setEnabled(true);
}

void ChoiceControl::OpenForQuery() {
  if (!NotEnableQuery) Widget()->setEnabled(true);
}

void ChoiceControl::EnableIfEditing() {
  if (EditMode()) Widget()->setEnabled(true);
}

void ChoiceControl::DisableAndClear() {
  if (!EditMode()) return;
  Widget()->setEnabled(false);
  ClearValue();
}

void ChoiceControl::CloseForView() { Widget()->setEnabled(false); }

bool ChoiceControl::EnterMovesOn(QKeyEvent* e, std::function<void(bool forward)> move) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  e->accept();
  // As in the edits: Enter is Tab, Shift+Enter is Shift+Tab.
  const bool forward = !(e->modifiers() & Qt::ShiftModifier);
  QMetaObject::invokeMethod(Widget(), [move = std::move(move), forward] { move(forward); }, Qt::QueuedConnection);
  return true;
}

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
  // OnDepart is asked only when OnValid has not refused.
  if (!abort) abort = FireConvalid(OnDepart);
  if (abort) {
    exitRefused_ = true;
    returning_ = true;
    if (!(conf && conf->AbortSetFocus)) {
      // With the focus still here no new entry follows to reset returning_, so it is reset at
      // once; otherwise the next RunEntry does it.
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
