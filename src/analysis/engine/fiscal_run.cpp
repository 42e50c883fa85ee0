#include "analysis/engine/fiscal_run.h"

#include <algorithm>

#include "books/company_context.h"

namespace crv {

Outcome PrepareFiscalRun(TMAdoConnection& tables, int accountingKind, FiscalRun* run) {
  if (Outcome r = LoadFiscalItems(tables, accountingKind, &run->items); !r) return r;
  return LoadIrapLines(tables, accountingKind, &run->irap, &run->irapCompanies);
}

Outcome ComputeSimulation(CompanyContext& company, TMAdoConnection& tables, const FiscalRunOptions& options,
                          FiscalRun* run, const RunProgress& progress) {
  constexpr int kSteps = 17;
  int stepped = 0;
  auto step = [&] {
    ++stepped;
    progress.Step();
  };
  progress.Phase(QStringLiteral("Analisi riclassificazione"), kSteps);
  run->computed = false;
  const bool euro = company.Decimals().accountsInEuro;
  for (FiscalItem& item : run->items) item.SALDO = item.SALDOPREC = Currency();
  std::stable_sort(run->items.begin(), run->items.end(),
                   [](const FiscalItem& a, const FiscalItem& b) { return a.COD.compare(b.COD, Qt::CaseInsensitive) < 0; });
  for (auto [table, schedule] : {std::pair{"RICACOMODO", &run->dormant}, std::pair{"RICACAPITALE", &run->capital},
                                 std::pair{"RICAPARSET", &run->assets}, std::pair{"RICAPLURI", &run->multiYear}})
    if (Outcome r = LoadScheduleItems(tables, QString::fromLatin1(table), schedule); !r) return r;
  QList<MultiYearItem> multiYear;
  if (Outcome r = LoadMultiYearItems(tables, &multiYear); !r) return r;
  QHash<QString, Currency> previous;
  if (Outcome r = ReadSavedBalances(company.Connection(), QString::number(options.source.year.toInt() - 1), &previous);
      !r)
    return r;
  step();

  FiscalItemIndex index(run->items);
  QList<SubAccountBalance> subAccounts;
  if (Outcome r = ReadCodedSubAccounts(company.Connection(), options.source, QStringLiteral("CODFISC"), &subAccounts); !r)
    return r;
  ReclassifyPrimary(subAccounts, previous, index, euro, &run->primary);
  step();
  if (Outcome r = ReadCodedSubAccounts(company.Connection(), options.source, QStringLiteral("RICAFISCIND"), &subAccounts);
      !r)
    return r;
  ReclassifySecondary(subAccounts, previous, index, euro, run->primary, &run->secondary);
  step();

  const ScheduleInputs in{options.source, &previous, options.assetsOnly};
  if (Outcome r = BuildDormantCompanySchedule(company, in, &run->dormant); !r) return r;
  step();
  if (Outcome r = BuildCapitalSchedule(company, in, &run->capital); !r) return r;
  step();
  if (Outcome r = BuildInstrumentalAssetsSchedule(company, in, &run->assets); !r) return r;
  step();
  if (Outcome r = BuildMultiYearSchedule(company, in, multiYear, index, &run->primary, &run->secondary, &run->multiYear);
      !r)
    return r;
  step();

  SimulationOptions simulation = options.simulation;
  simulation.year = options.source.year.toInt();
  simulation.accountsInEuro = euro;
  SimulationResult result;
  result.irap = run->irap;
  result.irapCompanies = run->irapCompanies;
  SimulateFiscalResult(run->items, multiYear, simulation, &result);
  for (int i = 0; i < 4; ++i) step();
  run->simulation = result.rows;
  run->irap = result.irap;
  run->irapCompanies = result.irapCompanies;
  run->TOTCIV = result.TOTCIV;
  run->VARAUM = result.VARAUM;
  run->VARDIM = result.VARDIM;
  run->IMPRED = result.IMPRED;
  run->IRA = result.IRA;
  run->IRASRL = result.IRASRL;
  run->limit = result.limit;

  // The simulation ordered the items by EU class; back to their codes.
  std::stable_sort(run->items.begin(), run->items.end(),
                   [](const FiscalItem& a, const FiscalItem& b) { return a.COD.compare(b.COD, Qt::CaseInsensitive) < 0; });
  while (stepped < kSteps) step();
  run->computed = true;
  return Outcome::Success();
}

}  // namespace crv
