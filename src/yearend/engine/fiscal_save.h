#pragma once
// The fiscal balance save of the current fiscal year: the balance of every
// account, in total and by cost centre, kept as the year's fiscal balances
// (SALDIFISC, SALDIFISCCENTRO) and PARACON.OKSAVEFISC raised, after which
// the year takes no more entries and may be closed. The removal gives the
// year back: the saved balances and the automatic closing entries go.
// Each is one transaction; the company lock and the questions are the
// caller's.
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct RunProgress;

// DAREFISC - AVEREFISC of the account's SALDI row; 0 for an empty key or
// an account without a row.
Currency AccountBalance(CompanyContext& company, const QString& key);

// The year-end entries the save warns about: quotas of the year whose
// depreciation entry was never generated, accruals of a kind (deferred
// costs, deferred revenues, accrued revenues, accrued costs) with lines to
// close whose closing entry was not generated.
struct MissingYearEndEntries {
  bool depreciation = false;
  bool accruals = false;
};
MissingYearEndEntries FindMissingYearEndEntries(CompanyContext& company, int year);
inline constexpr char kMissingDepreciation[] = "Non sono stati rilevati gli ammortamenti di fine anno";
inline constexpr char kMissingAccruals[] = "Non sono stati rilevati i ratei e/o risconti di fine anno";
// Asked after either: "Si" saves all the same, "No" abandons the save.
inline constexpr char kGoOnWithoutMissingEntries[] =
    "Per eseguire prima le operazioni mancanti rispondere No.\rProseguire comunque con il salvataggio?";

// Why the profit (UTILE) or loss (PERDITA) account forbids the save: its
// balance is not 0 before the closing. Empty when neither does.
QString ResultAccountRefusal(CompanyContext& company);

// The save of the fiscal year: the year's saved rows replaced by the
// balances rebuilt from the journal, and OKSAVEFISC raised (also in the
// context's parameters).
Outcome SaveFiscalBalances(CompanyContext& company, const RunProgress& progress);

// The removal: the year's saved rows deleted, OKSAVEFISC lowered, the
// automatic closing entries of the year removed (their ids kept; the
// accrual and depreciation entries stay) and the balances rebuilt.
Outcome RemoveFiscalSave(CompanyContext& company, const RunProgress& progress);

}  // namespace crv
