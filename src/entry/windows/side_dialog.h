#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/side_record_document.h"

namespace crv {

struct VatDocumentSides;

// The protocol every side dialog of a document (withholding, due dates,
// payment table, reversals, payments, used goods, assets, Intrastat,
// accruals) shares with the window that owns it. The window creates each
// dialog once and keeps it:
//   - after reading a document: LoadForDocument(IDDOC) when the document's
//     link flag is set, else ClearDialog();
//   - before showing it while editing: SetDocument(header);
//   - ExecuteDialog(editing, callerState) shows it modally on in-memory rows
//     with a restore copy; true on OK. It sets Confirmed, ToSave (its data
//     changed since loaded) and JournalAffected (the journal lines must be
//     rebuilt from it);
//   - form validation asks ConfirmedFor(header): false when the data the
//     dialog was confirmed with no longer match the header; the window then
//     opens it again with the dialog's RevalidateMessage ("Verificare e
//     confermare ...");
//   - PrepareDialog() instead of showing, where the window only needs the
//     dialog's data computed from the header;
//   - when the document or entry is saved, before its writer runs and
//     outside any transaction: HandTo(sides) when ToSave, each dialog
//     putting its records into the side records of the document
//     (SaveVatDocument) or journal entry (SaveJournalEntry); the writer
//     writes them with their owner, replaces or removes those the owner
//     had, and removes them with it. Then WrittenWith(IDDOC, sides): the
//     dialog learns the IDDOC they were written under and what the writer
//     gave them (a payment table's id). A dialog never writes.
class TSideDialog {
 public:
  virtual ~TSideDialog() = default;

  virtual Outcome LoadForDocument(qint64 iddoc) = 0;
  virtual void ClearDialog() = 0;
  virtual void SetDocument(const SideDialogDocument& document) = 0;
  virtual bool ExecuteDialog(bool editing, int callerState) = 0;
  // The dialog hands its records to the owner's side records, whose
  // writer writes them with it (SaveVatDocument, SaveJournalEntry) and
  // removes them with it; then the dialog learns the IDDOC they were
  // written under and what the writer gave them (a payment table's id).
  virtual void HandTo(VatDocumentSides& sides) { (void)sides; }
  virtual void WrittenWith(qint64 iddoc, const VatDocumentSides& sides) {
    (void)iddoc;
    (void)sides;
  }

  // True when the dialog's confirmed data still fit the header.
  virtual bool ConfirmedFor(const SideDialogDocument& document) const {
    (void)document;
    return confirmed_;
  }
  virtual QString RevalidateMessage() const { return {}; }
  // Takes the header as an OK while editing would and confirms it without
  // showing (the due dates of a document being added); false when the
  // dialog has no such step.
  virtual bool PrepareDialog() { return false; }
  // What the dialog has for the operator, handed over once.
  virtual Notices TakeMessages() { return {}; }

  bool Confirmed() const { return confirmed_; }
  bool ToSave() const { return toSave_; }
  bool JournalAffected() const { return journalAffected_; }
  // After the document was saved or the edit given up.
  void ResetSideFlags() { confirmed_ = toSave_ = journalAffected_ = false; }

 protected:
  bool confirmed_ = false;
  bool toSave_ = false;
  bool journalAffected_ = false;
};

}  // namespace crv
