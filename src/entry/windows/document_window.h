#pragma once
#include "ledger/engine/document_as_seen.h"
#include "framework/window_tabelle.h"

namespace crv {

class CompanyContext;

// What the journal window and the VAT documents' windows share about the
// document they show: each writes its document itself (OwnWriting), so
// this window marks it at Varia and Elimina (LockDocument: a document
// another operator changes or deletes refuses with "Record bloccato dall'
// operatore: " and his code; the save and Esc release it) and keeps the
// version it shows (DocumentAsSeen). Varia finds a document another
// station changed since it was shown and shows it as it is now; the save
// and the deletion, given that version, are refused when it moved; the
// save's and the deletion's edit (ledger/engine/document_edit.h) read its
// marks again too: another operator's, a print on an official book, a
// closed period. Such a refusal of a save (IsRecordStateRefusal) keeps
// the operator's screen and offers to show the document as it is now.
class TWinDocument : public TWinTabelle {
  Q_OBJECT
 public:
  using TWinTabelle::TWinTabelle;

  bool LockRecord(TRecordLock mode) override;
  bool StartDel() override;
  // The document as the screen shows it, as its save rests on it.
  const DocumentAsSeen& Shown() const { return shown_; }

 protected:
  // Called as the record is read, before its rows: the version of the
  // document the master stands on (0: none). False, after its message,
  // when it could not be read.
  bool KeepShownDocument(CompanyContext& company, qint64 iddoc);
  // A save refused, told once its transaction is over; refused by the
  // document's state (changed or held elsewhere, printed, closed), the
  // operator may give up his change and see the document as it is now.
  void ShowSaveRefusal(const FailureText& why);
  // A deletion refused inside the window's transaction: the document's
  // state is told by the cycle, a changed document shown again afterwards;
  // other refusals are told here. Always false.
  bool DeletionRefused(const Outcome& why);

 private:
  DocumentAsSeen shown_;
  bool showAgainAfterDeletion_ = false;
};

}  // namespace crv
