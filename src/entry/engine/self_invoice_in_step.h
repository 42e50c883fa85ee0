#pragma once
// A purchase whose VAT the company owes itself and the self-invoice issued
// for it are one pair: the self-invoice owes, for the same supplier and
// VAT period, code by code the taxable and VAT the purchase deducts. What
// keeps the pair true when either side changes or goes; the link itself is
// written by self_invoice_link.h. These only read.
#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct TRecCauiva;
struct VatDocument;

// Run by the save of a stored document, inside its transaction, before
// anything is written: a purchase whose new VAT rows, supplier or VAT
// period would leave its linked self-invoice behind is refused
// (FailureKind::Refused), naming the self-invoice to change first and what
// it holds; a self-invoice (a sales document of a self-invoice causal)
// that leaves its linked purchase behind is saved, with a warning in
// *said naming the purchase to change next. A side unchanged in these, a
// change that meets the other side, a document not linked, pass.
Outcome CheckSelfInvoiceInStep(CompanyContext& company, const VatDocument& document, const TRecCauiva& causal,
                               Notices* said);

// What Varia on a purchase says at once, before anything is typed: when
// the purchase is linked to a self-invoice in step with it, that its
// supplier, VAT period or VAT rows change only after the self-invoice's;
// empty otherwise (not linked, or its self-invoice changed first and the
// purchase is to follow).
Outcome SelfInvoiceToChangeFirst(CompanyContext& company, qint64 purchase, QString* notice);

// Whether a VAT document of the register may go, as a pair: a self-invoice
// linked to a purchase is refused (FailureKind::Refused) naming the
// purchase, which takes it along; a linked purchase gives its
// self-invoice in *selfInvoice (0 when none), to be deleted with it.
Outcome CheckSelfInvoicePairDeletion(CompanyContext& company, const QString& registerType, qint64 iddoc,
                                     qint64* selfInvoice);

// The purchase a self-invoice is linked to (0 when none), and how the
// operator finds it ("l'acquisto prot. 12 sez. A del 10/03/2026").
Outcome PurchaseLinkedTo(CompanyContext& company, qint64 selfInvoice, qint64* purchase, QString* name = nullptr);
// The self-invoice a purchase is linked to, when it still exists (0 when
// none), and its name ("l'autofattura nr. 5 sez. A del 10/03/2026").
Outcome SelfInvoiceLinkedTo(CompanyContext& company, qint64 purchase, qint64* selfInvoice, QString* name = nullptr);

// Whether a purchase and a self-invoice share supplier, VAT period and,
// code by code, taxable and VAT, as the company holds them.
Outcome PairInStep(CompanyContext& company, qint64 purchase, qint64 selfInvoice, bool* inStep);

// Added to *said when the self-invoice, just linked to the purchase, is not
// in step with it: the warning naming the purchase to change.
Outcome WarnWhenPairApart(CompanyContext& company, qint64 purchase, qint64 selfInvoice, Notices* said);

}  // namespace crv
