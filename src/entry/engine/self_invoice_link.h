#pragma once
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// Links a purchase to the self-invoice issued for it (OKLINKAUTOFT,
// IDDOCAUTOFT), holding the purchase's lock meanwhile so that no other
// station is changing it.
Outcome LinkSelfInvoice(CompanyContext& company, qint64 purchase, qint64 selfInvoice);

// The self-invoice a purchase is linked to, 0 when none.
qint64 LinkedSelfInvoice(CompanyContext& company, qint64 purchase);

}  // namespace crv
