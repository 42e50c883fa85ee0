#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The repair runs the office starts when the books look wrong. Each run is
// one transaction on the company database: a failure anywhere (or a killed
// process) leaves the company exactly as it was, so a run can always be
// repeated.

// The shares of an accrual or deferral: days in all, and the amount that
// falls inside the fiscal year [yearStart, yearEnd] and after it, each
// rounded once to the company's amount decimals.
struct AccrualShares {
  int DURATA = 0;
  Currency TOTFISC;
  Currency TOTSUCC;
};
AccrualShares ComputeAccrualShares(const QDate& start, const QDate& end, Currency amount, const QDate& yearStart,
                                   const QDate& yearEnd, int decimals);

// Recomputes DURATA, TOTFISC and TOTSUCC of every RATEI row, inside the
// caller's transaction; the first failed row fails the whole.
Outcome RecalculateAccruals(CompanyContext& company);

// The balance rebuild without boxes, one transaction: the accounting
// parameters reloaded, the accruals recomputed, SALDI and SALDICENTRO
// emptied and rebuilt from MOVCON through the ordinary after-post upkeep.
// Journal lines without their header are deleted; OKFISC of lines and
// headers is put right.
Outcome RebuildBalances(CompanyContext& company);

// The texts of a run the Utility menu starts.
struct MaintenanceTexts {
  QString question, title, done, failed;
  QString locked = QStringLiteral("Tutti i terminali devono essere chiusi per eseguire l'aggiornamento.");
};

// The frame every run of the Utility menu shares: exclusive lock, question,
// progress, the work (one transaction of its own), the lock given back on
// every path and the final message. While PostingFlags.MaintenanceSilent
// is raised the work runs alone. True on success.
bool RunMaintenance(CompanyContext& company, const MaintenanceTexts& texts,
                    const std::function<Outcome(CompanyContext&)>& work);

// The balance rebuild in that frame.
bool RecalculateBalances(CompanyContext& company);

// DESCONTI rebuilt from SOTTOC, CLIENTI and FORNITO, one transaction:
// customers and suppliers get the key of their code and, without one, the
// parameters' summary account.
Outcome RebuildDescriptions(CompanyContext& company);
// The run the menu starts, framed like RecalculateBalances.
bool RebuildAccountDescriptions(CompanyContext& company);

// The funds of every asset (RecalculateAssetFunds), one transaction.
Outcome RecalculateAllAssetFunds(CompanyContext& company);
// With a code: that asset alone, without lock, question or message.
// Without: every asset, framed like RecalculateBalances.
bool RecalculateDepreciationFunds(CompanyContext& company, const QString& code);

}  // namespace crv
