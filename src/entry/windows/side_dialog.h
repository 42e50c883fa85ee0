#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

class TMemDataSet;
struct VatDocumentSides;

// What a document window hands its side dialogs before showing one while
// editing: the header as the operator has it and the rows on screen. The
// pointers stay the window's; a dialog reads them only during the call
// that receives them and during its own execution.
struct SideDialogDocument {
  QString TIPOREG;          // "1" purchases, "2" sales, "3" takings, "" journal
  qint64 IDDOC = 0;         // 0 while the document is being added
  QString CODATT, NRSEZ, ANNO, CODCAU;
  QString CODCLIFOR;        // the counterpart: supplier or customer code
  QString NRDOC, SERIE, NRPART;
  QString ANNOIVA, MESEIVA;  // the VAT period
  QString CODCENTRO, UNIPRO;
  int NRPROT = 0;
  QDate DATREG, DATDOC;
  Currency TOTFATT, TOTIMP, TOTIVA;
  // The withholding and the other deductions (TOTTRATT) as the document's
  // withholding dialog confirmed them; 0 without withholding. The open
  // item and a payment table are of the total less these.
  Currency TOTRIT, TRATTENUTE;
  // Paid or collected at once (PAGONLINE above 0): the withholding's
  // payment date is the document's.
  bool paidAtOnce = false;
  // What the open item is of beside the net: an intra-community purchase
  // (OKINTRA) and a purchase that calls for a self-invoice owe the
  // supplier the net less the VAT; a credit note of open items (causal
  // MODAGGPART 1, TIPODOC 2) is negative.
  bool intraPurchase = false, selfInvoice = false, creditNote = false;
  const TMemDataSet* vatRows = nullptr;    // RIGIVA_MEM
  const TMemDataSet* entryLines = nullptr; // MOVCON_MEM
};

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
