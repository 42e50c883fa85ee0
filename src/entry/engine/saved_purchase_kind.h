#pragma once
#include <QString>

namespace crv {

class CompanyContext;

// Whether a purchase calls for a self-invoice as the document was saved.
// A stored purchase keeps the kind its own records show while its causal
// and supplier stay the ones it was saved with, whatever the causal says
// today (its self-invoice link emptied or added since): a registered
// self-invoice, else the kind of its open item (the net less the VAT, or
// the net). A purchase not stored, given another causal or supplier,
// or whose records cannot tell, is of the kind today's terms give.
bool PurchaseCallsForSelfInvoiceAsSaved(const CompanyContext& company, qint64 iddoc, const QString& causal,
                                        const QString& supplier, bool byTodaysTerms);

}  // namespace crv
