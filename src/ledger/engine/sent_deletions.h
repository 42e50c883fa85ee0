#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// A document that went out by a transfer and is then deleted must go at
// the receiver too: its deletion is recorded (MOVCANC, upkeep_tables.h)
// and the next transfer carries it. Every removal of a document records it
// where the header goes: DeleteGiocon for a journal-only entry (the entry
// windows, the year-end's and the guided operations' removals alike),
// DeleteVatDocument for a VAT document.

// Why a document is removed: deleted, or about to be written again under
// the same id (a fee invoice reposted, a document the transfer import
// replaces with the sender's newer version), which is no deletion.
enum class DocumentRemoval { Deleted, Replaced };

// A document as the transfers see it.
struct SentDocument {
  bool found = false;  // the company has it
  bool vat = false;    // a VAT document (MOVIVA); else a journal entry
  bool journalOnly = false;  // a journal entry of no VAT document
  // It went out by a transfer, or came in by one: the FLAGTRASF of its
  // header (MOVIVA or GIOCON) is 4 (sent to the accountant), 3 (sent, or
  // received) or 2 (changed after it was sent or received). A received
  // document's deletion goes back to where it came from, which takes it as
  // the deletion of its own document (the transfer's origins).
  bool sent = false;
  QString TIPOREG, NRDOC, DES;
  QDate DATREG;
  qint64 NRPROT = 0;
  QVariant VARDAT;  // its header's change stamp: the version deleted
};

// What the company holds of document iddoc.
Outcome ReadSentDocument(CompanyContext& company, qint64 iddoc, SentDocument* out);

// Whether deleting iddoc is to be told to the receivers: the fact the
// windows tell the operator before a deletion.
Outcome DocumentWentOut(CompanyContext& company, qint64 iddoc, bool* wentOut);

// Before iddoc goes: when it went out, its MOVCANC row is written (again)
// with FLAGTRASF 1, for the next transfer. Inside the caller's transaction.
// journalOnly: only a journal-only entry is recorded (a VAT document's
// journal header goes with its own removal, or is rewritten).
Outcome RecordSentDeletion(CompanyContext& company, qint64 iddoc, bool journalOnly);

}  // namespace crv
