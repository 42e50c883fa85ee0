#pragma once
#include "entry/engine/purchase_document_flags.h"

namespace crv {

// The link flags of daily takings: only used goods, due dates (takings on
// credit of a causal that creates an open item) and reversals of open
// items can be set; every flag starts false. Reversals and suspended-VAT
// causals close PAGONLINE at "0. a credito"; collected takings and a
// company without open items leave NRPART empty and read-only.
PurchaseFlagState DeriveTakingsDocumentFlags(const PurchaseFlagInputs& in);

}  // namespace crv
