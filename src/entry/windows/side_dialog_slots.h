#pragma once
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <span>

#include "common/outcome.h"
#include "entry/windows/side_dialog.h"
#include "ledger/engine/side_record_kinds.h"

class QWidget;

namespace crv {

// The side dialogs a document window can hold, one slot each
// (SideDialogSlot, side_record_kinds.h).
using SideDialogFlags = std::array<bool, kSideDialogSlotCount>;

// The slots whose records a journal entry (journal) or a VAT document
// links, as kSideRecordKinds maps flags to dialogs.
inline SideDialogFlags SlotsOf(const SideRecordLinks& links, bool journal) {
  SideDialogFlags linked{};
  ForEachSideRecordKind(journal, [&](const SideRecordKind& k) {
    const int slot = journal ? k.journalSlot : k.vatSlot;
    if (slot != kNoSlot && links.*k.flag) linked[size_t(slot)] = true;
  });
  return linked;
}

// Builds the dialog of a slot for a document window (owner) of a register
// ("1" purchases, "2" sales, ...); nullptr when that register has none.
// The subsystem that provides a dialog registers its maker at start-up,
// before the first document window opens; a window then fills its slots
// from the registrations. A slot without a maker stays empty: the window
// works without that dialog.
using SideDialogMaker = std::function<std::unique_ptr<TSideDialog>(QWidget* owner, const QString& registerType)>;
void RegisterSideDialog(SideDialogSlot slot, SideDialogMaker maker);
void ForgetSideDialogRegistrations();

// A side dialog that must still fit the document before it is saved, and
// what the operator reads when it no longer does.
struct SideDialogRecheck {
  SideDialogSlot slot;
  const char* message;  // "Verificare e confermare ..."
};

// The side dialogs of one document window and the steps the window takes
// on all of them at once.
class TSideDialogSet {
 public:
  // Fills every slot from the registrations.
  void MakeRegistered(QWidget* owner, const QString& registerType);
  void Set(SideDialogSlot slot, std::unique_ptr<TSideDialog> dialog);
  TSideDialog* Get(SideDialogSlot slot) const { return slots_[size_t(slot)].get(); }

  // After a document was read: a dialog whose link is set loads the
  // document's rows, the others are emptied. The first failure is returned.
  Outcome LoadForDocument(qint64 iddoc, const SideDialogFlags& linked);
  void ClearAll();
  void ResetFlags();
  // In the order of checks, the first dialog the document has that fits
  // refuses (it may say why itself); nullptr when every one fits.
  const SideDialogRecheck* FirstUnfit(std::span<const SideDialogRecheck> checks, const SideDialogFlags& has,
                                      const std::function<bool(SideDialogSlot, TSideDialog&)>& fits) const;

  // Each dialog the document or entry has and that is to save hands its
  // records to the owner's side records; after the writer wrote them,
  // each learns under which IDDOC.
  void HandTo(VatDocumentSides& sides, const SideDialogFlags& has);
  void WrittenWith(qint64 iddoc, const VatDocumentSides& sides, const SideDialogFlags& has);
  // The messages of the last saves and deletions, every slot in order.
  Notices TakeMessages();

 private:
  std::array<std::unique_ptr<TSideDialog>, kSideDialogSlotCount> slots_;
};

}  // namespace crv
