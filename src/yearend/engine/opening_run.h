#pragma once
// The opening of the current fiscal year, after the year change: customers,
// suppliers, assets and liabilities get back, centre by centre, the
// balances the previous year saved at its close (with its result) against
// the opening balance account, and the deferrals of earlier years come
// back as costs and revenues. Each kind keeps one operation id per year,
// so the run may be repeated. One transaction: it completes or leaves the
// company as it was.
#include <QString>

#include "common/outcome.h"
#include "common/run_progress.h"
#include "yearend/engine/closing_run.h"

namespace crv {

class CompanyContext;

struct OpeningChoice {
  bool customers = false;    // OKCLI
  bool suppliers = false;    // OKFOR
  bool assets = false;       // OKATT
  bool liabilities = false;  // OKPAS
  bool deferrals = false;    // OKRATEI
};

inline constexpr char kYearAlreadySaved[] = "E' stato gia' eseguito il salvataggio dati fiscali";

// Why the run may not start (the current year saved, nothing chosen);
// empty when it may.
QString OpeningRefusal(CompanyContext& company, const OpeningChoice& choice);
int OpeningSteps(CompanyContext& company, const OpeningChoice& choice);

// The run; steps advances once per step of OpeningSteps, lines once per
// line of each kind's entries. Refused while a transaction is open on the
// company connection. The report's done lines say, kind by kind chosen,
// how many entries the run posted, their date and total, or that the kind
// had nothing to open.
Outcome RunOpening(CompanyContext& company, const OpeningChoice& choice, const RunProgress& steps,
                   const RunProgress& lines, YearEndReport* report);

}  // namespace crv
