#pragma once
#include <QString>

#include <vector>

#include "books/paracon.h"
#include "common/currency.h"
#include "common/outcome.h"
#include "entry/engine/journal_side_lines.h"
#include "entry/engine/settled_instalments.h"

namespace crv {

class CompanyContext;

// A professional's books (accounting kinds 2 and 3) hold the fees of an
// unpaid invoice on the suspended-fees account (COMPSOSP) and the costs
// of an unpaid purchase on the suspended-costs account (COSTISOSP) until
// the money moves. A payment operation of instalments releases them, as
// the collection or payment of the invoice as its own document does, in
// proportion to what it settles of each document.

// One document an operation settles, as it stands before the operation.
struct SuspendedDocument {
  qint64 IDDOC = 0;
  bool sale = true;         // an issued invoice (COMPSOSP); else a purchase (COSTISOSP)
  QString economicAccount;  // the revenue or cost account the held amount belongs to
  Currency held;            // still held on COMPSOSP (credit) or COSTISOSP (debit)
  Currency heldVat;         // still held on the suspended-VAT account, for a suspended-VAT document
  Currency total;           // of its instalments
  Currency settledBefore;   // by other operations
  Currency settledNow;      // by this operation, paid plus allowed
  QString note;
};

// The release lines: of what each document still holds, the share that
// this operation settles of what is left to settle, worked out exactly and
// rounded once; the operation that settles the rest takes all the document
// still holds. What an operation removed or changed had released is held
// again, and the later ones share it, so a document wholly settled has
// released to the cent what it held. A sale gives COMPSOSP debit and the
// revenue credit, its VAT the suspended-VAT account debit and sales VAT
// credit; a purchase the cost debit and COSTISOSP credit, its VAT purchase
// VAT debit and the suspended-VAT account credit. Each line names its
// document by id (and, for the operator, by its number in the note).
JournalLineRequests SuspendedReleaseLines(const std::vector<SuspendedDocument>& documents,
                                          const TRecParacon& parameters, int decimals, bool accountsInEuro);

// The documents the rows settle that hold amounts to release; none in
// the accounting kinds 0 and 1. operationIddoc is the journal entry whose
// operation is being changed (0 for a new one): what it settled before
// counts as not settled.
Outcome ReadSuspendedDocuments(CompanyContext& company, const SettledInstalments& rows, qint64 operationIddoc,
                               std::vector<SuspendedDocument>* documents);

// Both steps: the release lines of an operation's rows.
Outcome PaymentReleaseLines(CompanyContext& company, const SettledInstalments& rows, qint64 operationIddoc,
                            JournalLineRequests* lines);

}  // namespace crv
