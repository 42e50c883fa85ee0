#pragma once
// The reopening of the previous fiscal year, the reverse of save, closing,
// year change and opening: the opening entries of the current year go, the
// company goes back one year, that year's fiscal save and its closing
// entries go (its depreciation entry stays) and the balances are rebuilt.
// One transaction; the lock and the question are the caller's. The
// operation ids stay, for the next closing and opening.
#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;

inline constexpr char kReopenSaved[] = "Salvataggio dati gia' effettuato";
inline constexpr char kReopenNoPreviousYear[] = "Non ci sono movimenti nell'esercizio precedente";

// Why the current year may not be given up: it is saved, or no journal
// line lies before it, or what it needs could not be read. Empty when it may.
FailureText ReopeningRefusal(CompanyContext& company);

// The reopening; on failure the company, and the context's parameters,
// stay in the current year.
Outcome ReopenPreviousYear(CompanyContext& company, const RunProgress& progress);

}  // namespace crv
