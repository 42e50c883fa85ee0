/*
 * Runs the yearly fiscal reclassification and explains a run that has no amounts. PrepareFiscalRun
 * fills the items and IRAP lines once; ComputeSimulation then works on them in a fixed chain, from
 * the two reclassified lists through the four schedules to the simulated result, with the item
 * totals as the shared state. EmptyRunReason reads those totals after a computed run, and
 * DefaultAnalysisYear picks a starting year on its own.
 */
#include "analysis/engine/fiscal_run.h"

#include <algorithm>

#include "books/company_context.h"
#include "data/ado_connection.h"

namespace crv {

Outcome PrepareFiscalRun(TMAdoConnection& tables, int accountingKind, FiscalRun* run) {
  if (Outcome r = LoadFiscalItems(tables, accountingKind, &run->items); !r) return r;
  return LoadIrapLines(tables, accountingKind, &run->irap, &run->irapCompanies);
}

Outcome ComputeSimulation(CompanyContext& company, TMAdoConnection& tables, const FiscalRunOptions& options,
                          FiscalRun* run, const RunProgress& progress) {
  // Seven steps come from the reads, lists and schedules and four from the simulation; the loop
  // near the end supplies the other six, so the count still ends at 17.
  constexpr int kSteps = 17;
  int stepped = 0;
  auto step = [&] {
    ++stepped;
    progress.Step();
  };
  progress.Phase(QStringLiteral("Analisi riclassificazione"), kSteps);
  run->computed = false;
  const bool euro = company.Decimals().accountsInEuro;
  // Both reclassifications add to these totals, so a second run on the same items would double
  // them without the reset.
  for (FiscalItem& item : run->items) item.SALDO = item.SALDOPREC = Currency();
  // The order must be settled before the index below is built, as the index stores positions.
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
  // Read again by the other column, because grouping relies on rows ordered by the code being
  // reclassified.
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
  // Comes after both lists, which it takes along with the index: they left the year of the
  // multi-year sub-accounts at zero for this schedule to post.
  if (Outcome r = BuildMultiYearSchedule(company, in, multiYear, index, &run->primary, &run->secondary, &run->multiYear);
      !r)
    return r;
  step();

  // The year and the euro flag in the caller's simulation options are overwritten, so they cannot
  // disagree with the balances read above.
  SimulationOptions simulation = options.simulation;
  simulation.year = options.source.year.toInt();
  simulation.accountsInEuro = euro;
  SimulationResult result;
  result.irap = run->irap;
  result.irapCompanies = run->irapCompanies;
  // Needs the item totals complete, so it follows the four schedules. It reorders the items, after
  // which index no longer matches them and must not be used.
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

QString EmptyRunReason(CompanyContext& company, const FiscalRunOptions& options, const FiscalRun& run) {
  // One amount in either year is enough to end here; the checks below run from the broadest cause
  // to the narrowest, and the first that holds is given.
  for (const FiscalItem& item : run.items)
    if (!item.SALDO.IsZero() || !item.SALDOPREC.IsZero()) return QString();
  TMAdoConnection& db = company.Connection();
  const QString& year = options.source.year;
  if (options.source.saved &&
      db.SelectValue(QStringLiteral("SELECT count(*) FROM SALDIFISC WHERE ANNO = ?"), {year}).toInt() == 0)
    return QStringLiteral("L'esercizio %1 non ha saldi fiscali salvati: la simulazione non ha importi da mostrare.\n"
                          "I saldi di un esercizio si salvano con Utility, \"5.  Salvataggio dati esercizio fiscale\"; "
                          "l'esercizio corrente della ditta è il %2.")
        .arg(year)
        .arg(company.FiscalYear());
  // Rounding to cents keeps differences too small to show from counting as a balance.
  const QString balances =
      options.source.saved
          ? QStringLiteral("SELECT S.CODFISC FROM SOTTOC S JOIN SALDIFISC B ON B.KEYCONTO = S.COD AND B.ANNO = ? "
                           "WHERE round(B.DAREFISC - B.AVEREFISC, 2) <> 0")
          : QStringLiteral("SELECT S.CODFISC FROM SOTTOC S JOIN SALDI B ON B.KEYCONTO = S.COD WHERE "
                           "round(B.DAREFISC - B.AVEREFISC + IFNULL(B.DARENOTE, 0) - IFNULL(B.AVERENOTE, 0), 2) <> 0");
  QList<QVariantList> rows;
  db.Select(balances, options.source.saved ? QVariantList{year} : QVariantList{}, &rows);
  if (rows.isEmpty())
    return QStringLiteral("Nessun sottoconto ha saldo nell'esercizio %1: la simulazione non ha importi da mostrare.")
        .arg(year);
  QStringList codes;
  for (const QVariantList& r : rows) {
    const QString code = r[0].toString().trimmed().toUpper();
    if (!code.isEmpty() && !codes.contains(code)) codes << code;
  }
  if (codes.isEmpty())
    return QStringLiteral("Nessun sottoconto con saldo ha un codice di riclassificazione fiscale: la simulazione non ha "
                          "importi da mostrare.\nAssegnare i codici nella pagina \"Riclass. fisc.\" ([F3] varia "
                          "riclassificazione sottoconto).");
  codes.sort();
  // Reached by elimination, when balances and codes exist but no item has a total. At most eight
  // codes are named, so ten codes give eight and then dots.
  return QStringLiteral("I codici fiscali dei sottoconti con saldo (%1) non sono voci della tabella FISC2007 per %2: "
                        "la simulazione non ha importi da mostrare.\nCorreggerli nella pagina \"Riclass. fisc.\" ([F3] "
                        "varia riclassificazione sottoconto).")
      .arg(codes.mid(0, 8).join(QStringLiteral(", ")) + (codes.size() > 8 ? QStringLiteral(" ...") : QString()),
           options.simulation.accountingKind == 2 || options.simulation.accountingKind == 3
               ? QStringLiteral("i professionisti")
               : QStringLiteral("le imprese"));
}

int DefaultAnalysisYear(TMAdoConnection& company, int fiscalYear, int workingYear) {
  // With fiscal year 2011, working year 2012 gives 2011 without a query, while 2010 gives 2010 if
  // it has SALDIFISC rows and 2011 if not.
  if (workingYear >= fiscalYear) return fiscalYear;
  const bool saved =
      company.SelectValue(QStringLiteral("SELECT count(*) FROM SALDIFISC WHERE ANNO = ?"), {QString::number(workingYear)})
          .toInt() > 0;
  return saved ? workingYear : fiscalYear;
}

}  // namespace crv
