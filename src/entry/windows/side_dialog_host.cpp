/*
 * Runs the side dialogs for a document window and passes their results back to it. Header must be
 * set before any step while editing; the other hooks are optional and have a fallback.
 */
#include "entry/windows/side_dialog_host.h"

#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"

namespace crv {

// In view mode the dialog gets no header and its OK changes nothing in the window.
bool TSideDialogHost::Open(SideDialogSlot slot) {
  TSideDialog* dialog = Get(slot);
  if (!dialog) return false;
  const bool editing = config_->EditMode();
  if (editing) {
    if (HandOver)
      HandOver(slot, *dialog);
    else
      dialog->SetDocument(Header());
  }
  if (!dialog->ExecuteDialog(editing, int(config_->StatusForm()))) return false;
  if (editing) Accepted(slot, *dialog);
  return true;
}

bool TSideDialogHost::Prepare(SideDialogSlot slot) {
  TSideDialog* dialog = Get(slot);
  if (!dialog || !config_->EditMode()) return false;
  dialog->SetDocument(Header());
  if (!dialog->PrepareDialog()) return false;
  Accepted(slot, *dialog);
  return true;
}

void TSideDialogHost::Accepted(SideDialogSlot slot, TSideDialog& dialog) {
  if (dialog.JournalAffected() && JournalAffected) JournalAffected(slot, dialog);
  // One accepted dialog counts as one change, however many rows it holds.
  if (dialog.ToSave()) config_->SetNrChangeNormal(config_->NrChangeNormal() + 1);
}

// Returns false even when the operator confirms the reopened dialog, so the caller has to start
// its save again, which also checks the dialogs further down the list.
bool TSideDialogHost::Confirmed(std::span<const SideDialogRecheck> checks, const SideDialogFlags& has) {
  const SideDialogDocument header = Header();
  const SideDialogRecheck* unfit = FirstUnfit(checks, has, [&](SideDialogSlot slot, TSideDialog& dialog) {
    return Fits ? Fits(slot, dialog, header) : dialog.ConfirmedFor(header);
  });
  if (!unfit) return true;
  const QString own = PreferOwnMessage ? Get(unfit->slot)->RevalidateMessage() : QString();
  ShowErrorBox(own.isEmpty() ? QString::fromUtf8(unfit->message) : own);
  Open(unfit->slot);
  return false;
}

bool TSideDialogHost::Load(qint64 iddoc, const SideDialogFlags& linked) {
  if (Outcome r = LoadForDocument(iddoc, linked); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  return true;
}

}  // namespace crv
