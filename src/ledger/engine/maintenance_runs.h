#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "common/currency.h"
#include "common/outcome.h"
#include "common/run_progress.h"
#include "ledger/engine/left_documents.h"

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
// caller's transaction; the first failed row fails the whole. A row whose
// shares change is written inside its document's edit; a document that
// refuses it is left and added to left.
Outcome RecalculateAccruals(CompanyContext& company, LeftDocuments* left = nullptr);

// The balance rebuild, one transaction: the accounting parameters
// reloaded, the accruals recomputed, SALDI and SALDICENTRO emptied and
// rebuilt from MOVCON through the ordinary after-post upkeep. Journal lines
// without their header are deleted; OKFISC of lines and headers is put
// right (the company's own mark of the fiscal year, no document's
// content). Lines without a header are removed inside their document's
// edit, and the accruals' shares likewise; a document that refuses it is
// left as it is and added to left when given.
Outcome RebuildBalances(CompanyContext& company, const RunProgress& progress = {}, LeftDocuments* left = nullptr);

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
// EU suppliers become "5"; suspended VAT stays as it is. Each document is
// rewritten inside its edit of its VAT (its register prints and the VAT
// calculations of its periods go down); one printed on its register, in a
// consolidated period or a closed year is left as it is and added to left.
Outcome RecalculateSelfInvoiceKinds(CompanyContext& company, const RunProgress& progress = {},
                                    LeftDocuments* left = nullptr);

}  // namespace crv
