#pragma once
#include <QStringList>

#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/vat_document.h"

namespace crv {

class CompanyContext;
struct PeriodMarks;
struct TRecCauiva;

// What the save tells the caller beside its outcome.
struct VatDocumentSaveResult {
  qint64 IDDOC = 0;          // the document saved
  int proposedProtocol = 0;  // set when the protocol was taken: the next free one
  Notices messages;          // for the operator once the transaction is over
};

// The one writer of a VAT document, for the entry windows, the demo
// installer and the automatic postings alike. Writes the document whole
// in one transaction or nothing: the MOVIVA row, its RIGIVA rows, the
// GIOCON header and MOVCON rows with the balances they move (none for a
// SOLOALL invoice, whose old entry is removed), the section's
// progressives (that never go back), the flag row "LAST.IDDOC.IVA."
// + operator (an automatic document: "LAST.IDDOC.IVA") and every side
// record the document gives (vat_document.h). A changed document has its
// old VAT and journal rows taken off first, and the side records it no
// longer has or gives again removed.
// On a purchase, a leasing instalment or maximum fee and an asset
// increment the causal calls for are written for CODLEASING.
// The invoice the document pays or collects (IDDOCFATPAG) is marked paid,
// the one a changed document no longer settles unmarked (on purchases
// with their withholding's payment date); an open item paid at once is
// written for OpenItemPaidAtOnce, and removed when a changed document is
// no longer paid at once.
// Refused before anything is written: a document whose parts disagree
// (document_agreement.h: its rows, journal lines, withholding and open
// item, those it gives or keeps), named with the rule it breaks; a
// protocol (an issued invoice's number) another document of the same
// section and year holds, naming that document, with the next free number
// in the result; a link flag whose record the document neither gives nor
// had (a reversal flag without its reversal, ...); a change that would
// take away or alter instalments of its open item already settled
// (CheckSettledItemChange, settled_item_change.h), read inside the
// transaction so that a payment another station made meanwhile counts;
// a purchase whose VAT rows, supplier or VAT period would leave its linked
// self-invoice behind (CheckSelfInvoiceInStep, self_invoice_in_step.h: a
// self-invoice that leaves its purchase behind is saved with a warning).
// A purchase keeps its link to its self-invoice as stored (the link is
// LinkSelfInvoice's to write).
// An open item paid at once leaves out the withholding the document holds.
// The periods the document touches are applied before the commit, or
// added to marks when given (the caller applies them).
Outcome SaveVatDocument(CompanyContext& company, VatDocument& document, VatDocumentSaveResult* result = nullptr,
                        PeriodMarks* marks = nullptr);
// The same with the document's causal (CODCAU) as the caller has read it,
// for a caller that holds it already: an automatic document reads it when
// it begins.
Outcome SaveVatDocument(CompanyContext& company, VatDocument& document, const TRecCauiva& causal,
                        VatDocumentSaveResult* result = nullptr, PeriodMarks* marks = nullptr);

}  // namespace crv
