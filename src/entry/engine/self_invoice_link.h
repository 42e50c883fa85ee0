#pragma once
#include "common/notice.h"
#include "common/outcome.h"
#include "data/row_as_seen.h"

namespace crv {

class CompanyContext;
struct VatDocument;

// A purchase whose VAT the company owes itself is linked to the self-invoice
// issued for it (OKLINKAUTOFT, IDDOCAUTOFT). The two are kept in step: code
// by code, the self-invoice's VAT rows carry the purchase's taxable and VAT,
// so that what the settlement owes through the one is what the supplier's
// ledger takes off through the other.

// The purchase's header as the operator saved it, read before the
// self-invoice is issued for it: what the link rests on (its supplier,
// causal, total and that it is not linked yet).
Outcome PurchaseAsSeen(CompanyContext& company, qint64 purchase, RowAsSeen* seen);

// Links a purchase to its self-invoice in one write transaction: refused
// while another operator's station holds the purchase for a change
// (STATMODE, STATOP), when the purchase is no longer as seen (changed or
// deleted meanwhile: FailureKind::Changed), and unless the purchase as it
// will stand linked agrees with the document rule (the writers' door). A
// self-invoice whose rows are not those of the purchase is linked all the
// same, with a warning in *said.
Outcome LinkSelfInvoice(CompanyContext& company, const RowAsSeen& purchase, qint64 selfInvoice,
                        Notices* said = nullptr);

// The self-invoice a purchase is linked to, 0 when none.
qint64 LinkedSelfInvoice(CompanyContext& company, qint64 purchase);

// Run by the save of a stored document whose VAT rows change, inside its
// transaction, before anything is written: a purchase whose new rows would
// leave its linked self-invoice behind is refused (FailureKind::Refused),
// naming the self-invoice to change first; a self-invoice (selfInvoice: a
// sales document of a self-invoice causal) whose new rows leave its linked
// purchase behind is saved, with a warning in *said naming the purchase to
// change next. Rows unchanged, a document not linked, pass.
Outcome CheckSelfInvoiceInStep(CompanyContext& company, const VatDocument& document, bool selfInvoice,
                               Notices* said);

}  // namespace crv
