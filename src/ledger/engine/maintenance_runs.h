#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "common/currency.h"
#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

class CompanyContext;

// The repair runs the office starts when the books look wrong. Each run is
// one transaction on the company database: a failure anywhere (or a killed
// process) leaves the company exactly as it was, so a run can always be
// repeated. The runs ask nothing and show nothing: the lock, the question,
// the progress window and the final message are the caller's
// (ledger/windows/maintenance_frame.h).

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

// The balance rebuild, one transaction: the accounting parameters
// reloaded, the accruals recomputed, SALDI and SALDICENTRO emptied and
// rebuilt from MOVCON through the ordinary after-post upkeep. Journal lines
// without their header are deleted; OKFISC of lines and headers is put
// right.
Outcome RebuildBalances(CompanyContext& company, const RunProgress& progress = {});

// DESCONTI rebuilt from SOTTOC, CLIENTI and FORNITO, one transaction:
// customers and suppliers get the key of their code and, without one, the
// parameters' summary account.
Outcome RebuildDescriptions(CompanyContext& company, const RunProgress& progress = {});

// The funds of every asset (RecalculateAssetFunds), one transaction.
Outcome RecalculateAllAssetFunds(CompanyContext& company, const RunProgress& progress = {});

// The register kind of the VAT lines of self-invoices and EU purchases put
// right, one transaction: lines of self-invoiced sales documents from
// foreign suppliers become "B" (San Marino and Vatican: "C") with the
// self-invoice kind of their causal; lines of ordinary purchases from
// foreign suppliers become "5".
Outcome RecalculateSelfInvoiceKinds(CompanyContext& company, const RunProgress& progress = {});

}  // namespace crv
