#pragma once
#include "ledger/engine/posting_records.h"

namespace crv {

// The VAT totals of the document on screen: the entry window keeps them
// as its VAT rows change, and the asset dialogs weigh their figures
// against them (the GUI thread's one copy).
extern TVatLineTotals VatLineTotals;

}  // namespace crv
