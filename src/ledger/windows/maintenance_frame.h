#pragma once
#include <QString>
#include <functional>

#include "common/outcome.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv {

class CompanyContext;

// The Utility menu's repair runs as the operator meets them: the company
// locked for this operator, a question, the progress window, the engine's
// run (one transaction of its own), the lock given back on every path and
// the final message. While MaintenanceSilent is raised (a
// caller running a repair inside its own exclusive work) the run goes
// alone. Each returns true on success.

struct MaintenanceTexts {
  QString question, title, done, failed;
  QString locked = QStringLiteral("Tutti i terminali devono essere chiusi per eseguire l'aggiornamento.");
};

// An engine's phases and steps on the progress window's first sub bar.
RunProgress ProgressWindowSteps();

// The documents the run left as they were (its work fills left) are
// listed after the final message.
using MaintenanceWork = std::function<Outcome(CompanyContext&, const RunProgress&, LeftDocuments* left)>;
bool RunMaintenance(CompanyContext& company, const MaintenanceTexts& texts, const MaintenanceWork& work);
// Raised by a caller that runs a repair inside its own exclusive work.
extern bool MaintenanceSilent;

// "Esegui ricalcolo saldi contabili?"
bool RecalculateBalances(CompanyContext& company);
// "Esegui ricostruzione tabella descrizione conti?"
bool RebuildAccountDescriptions(CompanyContext& company);
// With a code: that asset alone, without lock, question or message.
// Without: every asset, in the frame.
bool RecalculateDepreciationFunds(CompanyContext& company, const QString& code);
// "Esegui ricalcolo Info AutoFt UE?"
bool RecalculateSelfInvoiceInfo(CompanyContext& company);
// Refused while the fiscal save of the year is missing; then the frame
// with the year change's own lock message.
bool ChangeFiscalYear(CompanyContext& company, int newYear);

// The progress window's second bar shows the table being opened while a
// run is under way (the bar starts with ten steps when not yet running).
void ControlOpenTable(const QString& table);

}  // namespace crv
