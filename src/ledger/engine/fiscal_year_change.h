#pragma once
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// Moves the company to newYear in one transaction: PARACON row "01" gets the
// year, the next year's VAT settings become current, the fiscal save mark
// is cleared, every activity's next pro-rata becomes current, and the
// balances are rebuilt for the new year.
Outcome MoveToFiscalYear(CompanyContext& company, int newYear);

// The run of the Utility menu: refused while the fiscal save of the current
// year is missing; then the exclusive lock and the question (neither while
// PostingFlags.MaintenanceSilent is raised), the move and the final
// message. True on success.
bool ChangeFiscalYear(CompanyContext& company, int newYear);

}  // namespace crv
