#pragma once
// The side-dialog host of a document window (the general journal, the VAT
// documents): the window's side dialogs and the steps it takes on one of
// them. Opening one while the window edits hands it the document's header
// first; after its OK the window takes what the dialog changed in the
// journal and counts a change when the dialog has rows to save. Before a
// save the first dialog that no longer fits the header is named and opened
// again. What differs between windows is given as hooks.
#include <functional>
#include <span>

#include "entry/windows/side_dialog_slots.h"

namespace crv {

class TRuzevConf;

class TSideDialogHost : public TSideDialogSet {
 public:
  explicit TSideDialogHost(TRuzevConf* config) : config_(config) {}

  // The document as the dialogs see it.
  std::function<SideDialogDocument()> Header;
  // What a dialog about to open while editing is given; by default the
  // header (SetDocument).
  std::function<void(SideDialogSlot, TSideDialog&)> HandOver;
  // After an OK that changed the journal: the window's entry lines again.
  std::function<void(SideDialogSlot, TSideDialog&)> JournalAffected;
  // Whether a dialog the document has still fits its header; by default
  // the dialog's own ConfirmedFor.
  std::function<bool(SideDialogSlot, TSideDialog&, const SideDialogDocument&)> Fits;
  // The dialog's own reason to be seen again, when it gives one, before
  // the message of the window's list.
  bool PreferOwnMessage = false;

  // Shows the dialog of a slot (in view or in edit as the window is);
  // false when there is none or it was cancelled.
  bool Open(SideDialogSlot slot);
  // While editing: the dialog takes the header and confirms it without
  // showing; false when it has no such step.
  bool Prepare(SideDialogSlot slot);
  // The checks in order over the dialogs the document has: true when every
  // one fits; else the first that does not is named and opened again.
  bool Confirmed(std::span<const SideDialogRecheck> checks, const SideDialogFlags& has);
  // After a document was read: the linked dialogs' rows; false after a
  // failure, which is shown.
  bool Load(qint64 iddoc, const SideDialogFlags& linked);

 private:
  void Accepted(SideDialogSlot slot, TSideDialog& dialog);
  TRuzevConf* config_;
};

}  // namespace crv
