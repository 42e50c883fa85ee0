#pragma once
#include "common/outcome.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;

// The accrual or deferral of a document (RATEI, no audit stamps) and the
// used-goods figures of a VAT document (MOVIVAMARG, stamped): load (record
// cleared first; no row is no error), write (false for iddoc 0), delete.
Outcome LoadRatei(CompanyContext& company, qint64 iddoc, TRecRatei& record);
Outcome WriteRatei(CompanyContext& company, qint64 iddoc, const TRecRatei& record);
Outcome DeleteRatei(CompanyContext& company, qint64 iddoc);
Outcome LoadMovivaMarg(CompanyContext& company, qint64 iddoc, TRecMovivaMarg& record);
Outcome WriteMovivaMarg(CompanyContext& company, qint64 iddoc, TRecMovivaMarg& record);
Outcome DeleteMovivaMarg(CompanyContext& company, qint64 iddoc);

}  // namespace crv
