#pragma once
#include "common/outcome.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
class DocumentEdit;

// The accrual or deferral of a document (RATEI, no audit stamps) and the
// used-goods figures of a VAT document (MOVIVAMARG, stamped): load (record
// cleared first; no row is no error), write (false for iddoc 0), delete.
Outcome LoadRatei(CompanyContext& company, qint64 iddoc, TRecRatei& record);
Outcome WriteRatei(DocumentEdit& edit, const TRecRatei& record);
Outcome DeleteRatei(DocumentEdit& edit);
Outcome LoadMovivaMarg(CompanyContext& company, qint64 iddoc, TRecMovivaMarg& record);
Outcome WriteMovivaMarg(DocumentEdit& edit, TRecMovivaMarg& record);
Outcome DeleteMovivaMarg(DocumentEdit& edit);

}  // namespace crv
