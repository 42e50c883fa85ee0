/*
 * Keeps a window's data controls in one list and drives them together: a mode change is sent as a
 * message to the registered controls, with a flag raised while it travels. The controls answer by
 * reporting their changes into two counters, which feed a single changed flag and its event.
 * Notify codes are marked as values change and handed to the window's handler later, in one pass.
 * Controls join and leave through their own SetRuzevConf and destructor.
 */
#include "framework/ruzev_conf.h"

#include "data/db_errors.h"
#include "framework/operator_boxes.h"
#include "framework/medit.h"
#include "framework/ruzev_components.h"
#include "framework/ruzev_control.h"

namespace crv {
namespace {

// Sets a flag for the duration of a broadcast.
class FlagScope {
 public:
  // The flag ends false whatever it was before, so two scopes on the same flag must not nest.
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

TRuzevConf::TRuzevConf(QObject* parent) : QObject(parent) { setObjectName("Config"); }

TRuzevConf::~TRuzevConf() {
  // Controls outlive their controller only as plain widgets.
  for (RuzevControl* c : std::as_const(controls_))
    if (c->RuzevConf() == this) c->SetRuzevConf(nullptr);
}

// An index outside the list gives null.
RuzevControl* TRuzevConf::GetControl(int index) const { return controls_.value(index); }

void TRuzevConf::AddControl(RuzevControl* control) {
  // Only data controls and frames take part in the broadcasts, the
  // required-field scan and the groups.
  if (!control || !IsRuzevControl(control->Widget()) || controls_.contains(control)) return;
  controls_.append(control);
}

void TRuzevConf::RemoveControl(RuzevControl* control) {
  controls_.removeAll(control);
  // A control calls this from its destructor too, so neither pointer may keep naming it.
  if (CurrentControl == control) CurrentControl = nullptr;
  if (LastControl == control) LastControl = nullptr;
}

void TRuzevConf::FormLoaded() {
  for (RuzevControl* c : QList<RuzevControl*>(controls_)) c->Loaded();
}

// A control destroyed by an earlier handler has unregistered itself, so the membership test keeps
// its stale pointer in the copy from being called.
void TRuzevConf::Broadcast(int message) {
  // A handler may add or remove controls: walk a copy.
  for (RuzevControl* c : QList<RuzevControl*>(controls_))
    if (controls_.contains(c)) c->HandleModeMessage(message);
}

void TRuzevConf::ClearValues() {
  FlagScope scope(InClear);
  Broadcast(MM_CLEARVALUE);
  // Reset after the broadcast, so that changes counted while the controls empty themselves are
  // discarded.
  SetNrChangeNormal(0);
  SetNrChangeWeb(0);
}

void TRuzevConf::StoreOriginalValues() {
  FlagScope scope(InStore);
  SetNrChangeNormal(0);
  SetNrChangeWeb(0);
  Broadcast(MM_STOREVALUE);
}

void TRuzevConf::RestoreOriginalValues() {
  FlagScope scope(InRestore);
  SetNrChangeNormal(0);
  SetNrChangeWeb(0);
  Broadcast(MM_RESTOREVALUE);
  // A code restored before its linked description empties that field and
  // counts it back (-1): once every value is back, nothing is changed.
  SetNrChangeNormal(0);
  SetNrChangeWeb(0);
}

void TRuzevConf::SetControlsInsertMode() {
  FlagScope scope(InInsertMode);
  Broadcast(MM_INSERTMODE);
}

void TRuzevConf::SetControlsVarMode() {
  FlagScope scope(InVarMode);
  Broadcast(MM_VARMODE);
}

void TRuzevConf::SetControlsViewMode() {
  FlagScope scope(InViewMode);
  Broadcast(MM_VIEWMODE);
}

void TRuzevConf::DropRowsBeingTyped() { Broadcast(MM_DROPTYPING); }

// Controls pass +1 when they first differ from the saved value and -1 when they match it again, so
// the counters hold changed controls, not edits.
void TRuzevConf::AddChange(int step, bool webData) {
  if (webData)
    SetNrChangeWeb(nrChangeWeb_ + step);
  else
    SetNrChangeNormal(nrChangeNormal_ + step);
}

void TRuzevConf::SetNrChangeNormal(int n) {
  if (n == nrChangeNormal_) return;
  nrChangeNormal_ = n;
  // Either counter keeps the flag up: with normal going from 1 to 0 and web at 2, the data still
  // counts as changed.
  SetIsChangeData(nrChangeNormal_ != 0 || nrChangeWeb_ != 0);
}

void TRuzevConf::SetNrChangeWeb(int n) {
  if (n == nrChangeWeb_) return;
  nrChangeWeb_ = n;
  SetIsChangeData(nrChangeNormal_ != 0 || nrChangeWeb_ != 0);
}

void TRuzevConf::SetIsChangeData(bool on) {
  if (on == isChangeData_) return;
  isChangeData_ = on;
  if (OnChangeData) OnChangeData(this);
}

void TRuzevConf::SetStatusForm(TStatusForm status) {
  if (status == status_) return;
  const TStatusForm old = status_;
  status_ = status;
  ++statusMoves_;
  editMode_ = status == sfNEW || status == sfVAR;
  // Status, move count and edit mode are already new here, so the handler below reads a consistent
  // state.
  RuzevControl::ModeChanged(this);
  if (OnChangeStatus) OnChangeStatus(this, old, status);
}

void TRuzevConf::DoHelpOnLine(const QString& text) {
  if (OnHelpOnLine) OnHelpOnLine(this, text);
}

bool TRuzevConf::CheckRequiredFields() {
  if (AbortSetFocus) return true;
  for (RuzevControl* c : std::as_const(controls_)) {
    auto* edit = dynamic_cast<TMEdit*>(c);
    if (!edit || !edit->Required || !edit->IsEmpty()) continue;
    if (edit->isReadOnly()) return true;
    // Outside insert and modify mode the answer is still false, but without box or focus move.
    if (editMode_) {
      ShowErrorBox(RequiredFieldMessage(RequiredFieldName(*edit)));
      edit->setFocus();
    }
    return false;
  }
  return true;
}

void TRuzevConf::MarkNotifyCode(int code) {
  if (!CollectNotify || code < 1 || code > 30) return;
  marks_[code - 1] = true;
}

void TRuzevConf::ExecNotifyCodes() {
  if (!OnExecNotifyCode) return;
  // Codes run in ascending order: if the handler of 5 marks 9, it runs in this pass, while a
  // marked 3 waits for the next call.
  for (int code = 1; code <= 30; ++code) {
    if (!marks_[code - 1]) continue;
    OnExecNotifyCode(this, code);
    marks_[code - 1] = false;
  }
}

void TRuzevConf::ClearNotifyCodes() { marks_.fill(false); }

// Groups share the number used for notify codes, but without the 1 to 30 limit. Code 0 is the
// default, so it would match controls given no group.
template <typename F>
void TRuzevConf::ForGroup(int code, F action) {
  for (RuzevControl* c : QList<RuzevControl*>(controls_))
    if (c->NotifyCode == code) action(c);
}

void TRuzevConf::SetGroupEditable(int code) {
  ForGroup(code, [](RuzevControl* c) { c->GroupSetEditable(); });
}
void TRuzevConf::SetGroupReadOnly(int code) {
  ForGroup(code, [](RuzevControl* c) { c->GroupSetReadOnly(); });
}
void TRuzevConf::EnableGroupFields(int code) {
  ForGroup(code, [](RuzevControl* c) { c->GroupEnable(); });
}
void TRuzevConf::DisableGroupFields(int code) {
  ForGroup(code, [](RuzevControl* c) { c->GroupDisable(); });
}

void TRuzevConf::SelectNextPage() {
  if (OnControlEvent) OnControlEvent(this, MC_SelectNextPage);
}

void TRuzevConf::SelectPrevPage() {
  if (OnControlEvent) OnControlEvent(this, MC_SelectPrevPage);
}

void TRuzevConf::SetColorField(const TMColorField& scheme) {
  // Stored before the broadcast, so a control that reads ColorField while answering gets the new
  // scheme.
  colorField_ = scheme;
  Broadcast(MM_COLORS);
}

void TRuzevConf::SetDefaultColor(bool on) {
  if (on) colorField_.LoadDefaults();
  defaultColor_ = on;
}

}  // namespace crv
