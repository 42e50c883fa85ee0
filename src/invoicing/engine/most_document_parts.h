#pragma once
// How many instalments and VAT rates the company's documents carry at
// most, so that the designer tells the limits of a model that matter to
// them: a limit no document reaches is no news.
#include "common/outcome.h"
#include "invoicing/engine/model_parts.h"

namespace crv {

class CompanyContext;

// The instalments: the most a payment type splits into (PAGAME NRRATE) or a
// stored document has (NEWSCAD); at least one. The VAT rates: the six a
// goods header keeps.
Outcome ReadMostDocumentParts(CompanyContext& company, TPartCounts* most);

}  // namespace crv
