#pragma once
#include <QStringList>

#include <vector>

#include "common/notice.h"
#include "common/outcome.h"
#include "data/row_as_seen.h"

namespace crv {

class CompanyContext;
struct VatDocument;
struct VatDocumentSaveResult;

// A purchase whose VAT the company owes itself is linked to the self-invoice
// issued for it (OKLINKAUTOFT, IDDOCAUTOFT); what keeps the two in step is
// self_invoice_in_step.h.

// The purchase's header as the operator saved it, read before the
// self-invoice is issued for it: what the link rests on (its supplier,
// causal, activity, date, total and that it is not linked yet).
Outcome PurchaseAsSeen(CompanyContext& company, qint64 purchase, RowAsSeen* seen);

// The self-invoice of a purchase registered: the self-invoice saved
// (SaveVatDocument) and the purchase linked to it (LinkSelfInvoice) in one
// transaction, whole or not at all. Refused before anything is written
// when the purchase is no longer as seen (changed, deleted or linked by
// another station meanwhile: FailureKind::Changed); any refusal of the
// save or the link leaves no self-invoice and the purchase as it was.
// result gets the save's answer, with the link's warning among its
// messages.
Outcome SaveSelfInvoice(CompanyContext& company, const RowAsSeen& purchase, VatDocument& selfInvoice,
                        VatDocumentSaveResult* result = nullptr);

// Links a purchase to a self-invoice already saved (one an earlier release
// left unlinked, or the one SaveSelfInvoice has just written) in one write
// transaction, under the purchase's edit (document_edit.h): refused while
// another operator holds the purchase (FailureKind::Held; a mark left by an
// operator no longer connected is freed, and told in *said), when the
// purchase is no longer as seen
// (FailureKind::Changed), when the document is not a self-invoice of the
// purchase's supplier or is linked to another purchase
// (FailureKind::Refused), and unless the purchase as it will stand linked
// agrees with the document rule (the writers' door). A self-invoice not in
// step with the purchase is linked all the same, with a warning in *said.
Outcome LinkSelfInvoice(CompanyContext& company, const RowAsSeen& purchase, qint64 selfInvoice,
                        Notices* said = nullptr);

// The self-invoices of the purchase's supplier no purchase is linked to,
// those in step with the purchase first, each with its name ("nr. 5 sez. A
// del 10/03/2026"): what the purchase window offers to link.
Outcome UnlinkedSelfInvoices(CompanyContext& company, qint64 purchase, std::vector<qint64>* ids, QStringList* names);

}  // namespace crv
