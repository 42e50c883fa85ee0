#pragma once
#include <QList>
#include <QString>

#include "analysis/engine/fiscal_items.h"
#include "analysis/engine/fiscal_reclassification.h"
#include "analysis/engine/fiscal_schedules.h"
#include "analysis/engine/fiscal_simulation.h"
#include "common/outcome.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The options of a fiscal reclassification run, as the fiscal
// reclassification window keeps them for the year.
struct FiscalRunOptions {
  BalanceSource source;        // the year and the balance mode
  bool assetsOnly = false;     // OKCOMCESP
  SimulationOptions simulation;
};

// What the run starts from and what it gives: the fiscal items of the
// company's kind (RICAFISC_MEM, copied once per window; the run resets and
// fills their totals) and the IRAP lines (loaded once), then every list,
// schedule and result of the run.
struct FiscalRun {
  QList<FiscalItem> items;                 // RICAFISC_MEM, in COD order after the run
  QList<IrapLine> irap, irapCompanies;     // IRAP, IRAPSRL
  ReclassifiedList primary, secondary;     // Bilancio, BilancioSEC
  Schedule dormant, capital, assets, multiYear;  // RICACOMODO_MEM, RICACAPITALE_MEM, RICAPARSET_MEM, RICAPLURI_MEM
  QList<SimulationRow> simulation;         // SIMFISC_MEM
  Currency TOTCIV, VARAUM, VARDIM, IMPRED, IRA, IRASRL;
  InterestLimit limit;
  bool computed = false;
};

// Loads the fiscal items and the IRAP lines a window keeps for its runs.
Outcome PrepareFiscalRun(TMAdoConnection& tables, int accountingKind, FiscalRun* run);

// The whole fiscal reclassification of a year: the primary and secondary
// lists, the four schedules, the simulated taxable result and the IRAP
// bases. It writes nothing. A read that fails ends the run with its error
// and leaves it not computed. The progress has 17 steps.
Outcome ComputeSimulation(CompanyContext& company, TMAdoConnection& tables, const FiscalRunOptions& options,
                          FiscalRun* run, const RunProgress& progress = {});

// Why a computed run shows no amount (empty when it shows some): the year
// has no saved fiscal balances, no sub-account has a balance, no
// sub-account with a balance has a fiscal code, or their codes are not
// items of the company's kind. Each reason says where it is mended.
QString EmptyRunReason(CompanyContext& company, const FiscalRunOptions& options, const FiscalRun& run);

// The year the analysis windows open on: the year of the tax forms
// (WorkingYear) when it is before the company's fiscal year and its fiscal
// balances are saved, otherwise the fiscal year, whose current balances
// always have something to show.
int DefaultAnalysisYear(TMAdoConnection& company, int fiscalYear, int workingYear);

}  // namespace crv
