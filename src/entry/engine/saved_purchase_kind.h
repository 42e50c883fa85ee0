#pragma once
#include <QString>

namespace crv {

class CompanyContext;
struct VatDocument;

// Whether a purchase calls for a self-invoice as the document was saved.
// A stored purchase keeps the kind its own records show while its causal
// and supplier stay the ones it was saved with, whatever the causal says
// today (its self-invoice link emptied or added since): a registered
// self-invoice, else the kind of its open item (the net less the VAT, or
// the net). A purchase not stored, given another causal or supplier,
// or whose records cannot tell, is of the kind today's terms give.
bool PurchaseCallsForSelfInvoiceAsSaved(const CompanyContext& company, qint64 iddoc, const QString& causal,
                                        const QString& supplier, bool byTodaysTerms);

// Whether a purchase calls for a self-invoice by today's terms: its causal
// names a self-invoice causal (AUTOFTCOD), or its supplier, as the company
// has him, is foreign and not exempted (a supplier it has not: by the
// causal alone).
bool PurchaseCallsForSelfInvoiceToday(const CompanyContext& company, const QString& selfInvoiceCausal,
                                      const QString& supplier);

// Whether the purchase, as it is about to be saved, owes its supplier the
// total less the VAT, the VAT being the company's own to pay (reverse
// charge): an intra-community purchase (OKINTRA), one linked to its
// self-invoice, or one that calls for a self-invoice as saved (else by
// today's terms). Its open item, and its payment when paid at once, are
// of that amount.
bool PurchaseOwesSupplierLessVat(const CompanyContext& company, const VatDocument& document);

}  // namespace crv
