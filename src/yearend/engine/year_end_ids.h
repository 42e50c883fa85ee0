#pragma once
// The operation ids of the year-end entries (IDAUTO, one row per year, a
// column per kind of entry). A value above 0 is the id every entry of that
// kind and year carries (GIOCON.IDWIZAR); -1 says the last run made no
// entry of the kind or one of its entries was deleted by hand; 0, or no
// row, that the kind was never generated.
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The stored value of the year and kind; 0 without a row.
qint64 LoadAutoId(CompanyContext& company, int year, int kind);
// Stores the value, appending the year's row when it is missing.
Outcome StoreAutoId(CompanyContext& company, int year, int kind, qint64 value);
// The id a run of the kind posts under: the stored one, or a new one from
// the IDWIZ generator when the stored value is below 1 (stored at once).
Outcome AutoIdForRun(CompanyContext& company, int year, int kind, qint64* id);

// Removes the entries of a kind generated for the year: those carrying the
// stored id, then any other entry of the kind dated within the year (left
// behind when an entry of the operation was deleted by hand and the id
// gave way to -1). The stored value stays. Each entry is removed through
// its edit (ledger/engine/document_edit.h): one another operator is
// changing refuses the removal, naming the entry and him, and none goes.
Outcome RemoveYearEndEntries(CompanyContext& company, int year, int kind);

}  // namespace crv
