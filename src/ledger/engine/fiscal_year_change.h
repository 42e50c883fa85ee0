#pragma once
#include "common/outcome.h"

#include "ledger/engine/maintenance_runs.h"

namespace crv {

class CompanyContext;

// Whether the year may be changed: refused while the fiscal save of the
// current year is missing (the parameters read afresh).
Outcome CheckFiscalSaveDone(CompanyContext& company);

// Moves the company to newYear in one transaction: PARACON row "01" gets the
// year, the next year's VAT settings become current, the fiscal save mark
// is cleared, every activity's next pro-rata becomes current, and the
// balances are rebuilt for the new year (the documents that rebuild left
// as they were go to left, when given).
Outcome MoveToFiscalYear(CompanyContext& company, int newYear, const RunProgress& progress = {},
                         LeftDocuments* left = nullptr);

}  // namespace crv
