/*
 * Keeps the makers of side dialogs in one table for the whole program and the dialogs of each
 * window in an array with the same slot order. A window is filled from the table once, and later
 * steps pass over empty slots. For a save the order is HandTo, the writer, WrittenWith, and only
 * then a reset of the flags.
 */
#include "entry/windows/side_dialog_slots.h"

namespace crv {

namespace {

// A static inside the function exists from the first call on, so registrations made during
// start-up do not depend on initialisation order.
std::array<SideDialogMaker, kSideDialogSlotCount>& Makers() {
  static std::array<SideDialogMaker, kSideDialogSlotCount> makers;
  return makers;
}

}  // namespace

void RegisterSideDialog(SideDialogSlot slot, SideDialogMaker maker) { Makers()[size_t(slot)] = std::move(maker); }

// Windows already filled keep their dialogs; only later ones are affected.
void ForgetSideDialogRegistrations() { Makers() = {}; }

void TSideDialogSet::MakeRegistered(QWidget* owner, const QString& registerType) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (Makers()[i]) slots_[i] = Makers()[i](owner, registerType);
}

void TSideDialogSet::Set(SideDialogSlot slot, std::unique_ptr<TSideDialog> dialog) {
  slots_[size_t(slot)] = std::move(dialog);
}

Outcome TSideDialogSet::LoadForDocument(qint64 iddoc, const SideDialogFlags& linked) {
  Outcome first = Outcome::Success();
  for (size_t i = 0; i < slots_.size(); ++i) {
    TSideDialog* dialog = slots_[i].get();
    if (!dialog) continue;
    dialog->ResetSideFlags();
    if (!linked[i]) {
      dialog->ClearDialog();
      continue;
    }
    // A failure does not stop the loop, so the remaining dialogs do not keep another document's
    // rows. If slots 2 and 5 fail, the outcome of slot 2 is returned.
    if (Outcome r = dialog->LoadForDocument(iddoc); !r && first) first = r;
  }
  return first;
}

void TSideDialogSet::ClearAll() {
  for (const auto& dialog : slots_)
    if (dialog) {
      dialog->ResetSideFlags();
      dialog->ClearDialog();
    }
}

void TSideDialogSet::ResetFlags() {
  for (const auto& dialog : slots_)
    if (dialog) dialog->ResetSideFlags();
}

const SideDialogRecheck* TSideDialogSet::FirstUnfit(std::span<const SideDialogRecheck> checks,
                                                    const SideDialogFlags& has,
                                                    const std::function<bool(SideDialogSlot, TSideDialog&)>& fits) const {
  for (const SideDialogRecheck& check : checks) {
    TSideDialog* dialog = Get(check.slot);
    // The result points into the caller's checks, which must outlive it.
    if (dialog && has[size_t(check.slot)] && !fits(check.slot, *dialog)) return &check;
  }
  return nullptr;
}

void TSideDialogSet::HandTo(VatDocumentSides& sides, const SideDialogFlags& has) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (TSideDialog* dialog = slots_[i].get(); dialog && has[i] && dialog->ToSave()) dialog->HandTo(sides);
}

void TSideDialogSet::WrittenWith(qint64 iddoc, const VatDocumentSides& sides, const SideDialogFlags& has) {
  // Same test as in HandTo: resetting the flags between the two calls would leave the dialogs
  // without their IDDOC.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (TSideDialog* dialog = slots_[i].get(); dialog && has[i] && dialog->ToSave()) dialog->WrittenWith(iddoc, sides);
}

Notices TSideDialogSet::TakeMessages() {
  Notices messages;
  for (const auto& dialog : slots_)
    if (dialog) messages << dialog->TakeMessages();
  return messages;
}

}  // namespace crv
