#pragma once
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct RunProgress;

// Removal of a posted document with everything that hangs on its IDDOC,
// outside its entry window (fee invoices reposted, simulated closings
// redone, imports replacing what they imported). Only the side tables
// whose link flag the header carries are touched. Both run in a nested
// transaction of their own and stop at the first failure, so a document
// goes whole or stays whole. IDDOC 0 deletes nothing and succeeds.

// A journal-only document: GIOCON with its MOVCON lines, then the
// withholding (OKCOMPTER), accrual (OKRATEI), open item (OKRATE) and
// payment (OKPAGAME) records. The entry deleted is the one step of
// progress's phase, when given.
Outcome DeleteJournalEntry(CompanyContext& company, qint64 iddoc, const RunProgress* progress = nullptr);

// A VAT document: RIGIVA, MOVIVA (recording "LAST.IDDOC.IVA" with the text
// "DELETE"), its journal entry, then the linked records in order:
// withholding, assets bought, leasing, Intrastat of its register, used
// goods, accrual, open item (OKRATE or PAGONLINE = 1), reversals, the
// payment table's entries (IDTABPAG > 0), payments. Without a MOVIVA row
// the RIGIVA, MOVCON and GIOCON rows of the IDDOC still go.
Outcome DeleteVatDocument(CompanyContext& company, qint64 iddoc);

}  // namespace crv
