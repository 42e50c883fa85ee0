#pragma once
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// PARCPAR "01", created empty (with its audit stamp) the first time the
// parameters window opens, so the window always edits that row.
Outcome EnsureFeeBillingParameters(CompanyContext& company);

}  // namespace crv
