#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/purchase_document_flags.h"
#include "ledger/engine/document_edit.h"

namespace crv {

class CompanyContext;
struct VatDocument;

// What a saved VAT document links (its MOVIVA row), read before the
// document is written again or removed.
struct SavedVatDocumentLinks {
  bool found = false;
  QString TIPOREG, ANNO;
  PurchaseLinkFlags flags;  // IDTABPAG included
  qint64 IDDOCFATPAG = 0;
  int PAGONLINE = 0;
};
Outcome ReadSavedVatDocumentLinks(CompanyContext& company, qint64 iddoc, SavedVatDocumentLinks* links);

// Removes the side records of a document of the register that the flags
// name: withholding, assets bought or sold, leasing row or maximum fee,
// asset increment, Intrastat, used goods, accrual, open item, reversal,
// payment table (of flags.IDTABPAG), payments. A record the flag names but
// the document does not have is nothing to remove. messages gets what the
// operator reads after the commit. Inside the caller's transaction, under
// the document's edit.
Outcome RemoveVatDocumentSides(CompanyContext& company, DocumentEdit& edit, const QString& tiporeg,
                               const PurchaseLinkFlags& which, Notices* messages);

// Writes the side records the document gives (VatDocumentSides) under its
// IDDOC, and the leasing row, maximum fee or asset increment its flags
// call for; a record the document had is rewritten. The payment table's
// id goes into the document's flags. Under the document's edit.
Outcome WriteVatDocumentSides(CompanyContext& company, DocumentEdit& edit, VatDocument& document, Notices* messages);

// Which records a changed document removes before it is written: those
// it had and no longer has (a payment table moved to another id counts as
// gone). A record it keeps and gives again is rewritten by
// WriteVatDocumentSides in place, with what hangs on it; so is the open
// item of a document paid at once (openItemPaidAtOnce).
PurchaseLinkFlags SidesToRemove(const PurchaseLinkFlags& had, const VatDocument& document, bool openItemPaidAtOnce);

// A reversal flag with no reversal given and none saved: the credit note
// would claim instalments it never settled.
bool ReversalMissing(const VatDocument& document, const PurchaseLinkFlags& had);
// A payment table the document keeps keeps its id, given again or not.
void KeepPaymentTableId(VatDocument& document, const PurchaseLinkFlags& had);
// The payment table's id as the header stores it (null without a table).
QVariant StoredPaymentTableId(const PurchaseLinkFlags& flags);

}  // namespace crv
