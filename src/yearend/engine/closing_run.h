#pragma once
// The year-end closing of the current fiscal year: the accrual and
// deferral entries and the depreciation entry (before the fiscal save),
// then, from the saved balances by centre, the epilogue of costs and
// revenues into the profit-and-loss account, the result of the year, and
// the closing of customers, suppliers, assets and liabilities into the
// final balance account, centre by centre and last for the lines without
// a centre. Each kind of entry keeps one operation id per year, so the run
// may be repeated. The whole run is one transaction: it completes or
// leaves the company as it was.
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;

struct ClosingChoice {
  bool accruals = false;      // OKRATEI
  bool depreciation = false;  // OKAMM
  bool epilogue = false;      // OKECO: costs, revenues and the result
  bool customers = false;     // OKCLI
  bool suppliers = false;     // OKFOR
  bool assets = false;        // OKATT
  bool liabilities = false;   // OKPAS
  QDate date;                 // DATREG
};

inline constexpr char kAlreadySaved[] = "E' stato già eseguito il salvataggio dati fiscali";
inline constexpr char kNotSavedAtRun[] = "Non e' stato eseguito il salvataggio dati fiscali";
inline constexpr char kNotSavedAtBox[] = "Non e' stato effettuato il salvataggio dei dati fiscali";
inline constexpr char kNoOption[] = "Non e' stata scelta nessuna opzione";

// Why the chosen run may not start (the fiscal save done or missing for
// what is chosen, nothing chosen); empty when it may.
QString ClosingRefusal(CompanyContext& company, const ClosingChoice& choice);
// The steps of the run's progress.
int ClosingSteps(CompanyContext& company, const ClosingChoice& choice);
// Refused date: "La data di registrazione deve rientrare nell'anno " +
// the fiscal year and its bounds, "2011 (dal 01/07/2011 al 30/06/2012)";
// empty when the fiscal year holds the date.
QString ClosingDateRefusal(CompanyContext& company, const QDate& date);

// What a run left out (accounts unknown to the chart, entries that did not
// balance), for the warning the caller shows after it, and why the year-end
// forecast could not follow a committed run.
struct YearEndReport {
  QStringList omissions;
  QString forecastFailure;
  // What the run did, a line per kind of entry chosen: posted, or why not.
  QStringList done;
};
QString OmissionsWarning(const YearEndReport& report);

// The run. steps advances once per step of ClosingSteps; lines once per
// line of each kind's entries. Refused while a transaction is open on the
// company connection. The year-end forecast is brought up to date after
// the commit when accrual or depreciation lines were found; its failure
// leaves the run done and is told in the report.
Outcome RunClosing(CompanyContext& company, const ClosingChoice& choice, const RunProgress& steps,
                   const RunProgress& lines, YearEndReport* report);

}  // namespace crv
