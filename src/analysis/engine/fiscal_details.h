#pragma once
#include <QList>
#include <QString>

#include "analysis/engine/fiscal_balances.h"
#include "analysis/engine/fiscal_items.h"
#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// The sub-accounts of the fiscal reclassification window with their fiscal
// codes and balances of the year and of the year before.
struct FiscalDetailRow {
  bool separator = false;  // before each ledger but the first
  QString MASTRO, MASTRO_DES, CONTO, CONTO_DES;  // on the first row of a ledger / account
  QString COD, DES, PE;
  QString CODFISC, CODFISC_DES, ORDCEE, DESCEE, RICADARE, RICAAVERE, RICAFISCIND, RICAFISCIND_DES;
  Currency PERCIND, SALDO, SALDOPREC;
};

struct FiscalDetailFilter {
  bool nonZeroBalance = true;   // OKSALDO
  bool onlyUnclassified = false;  // OKRICA: only sub-accounts without a CODFISC
};

// In saved mode the sub-accounts with a SALDIFISC row of the year, in
// current mode all of them with their forecast; descriptions from the
// company's fiscal items.
Outcome LoadFiscalDetails(TMAdoConnection& company, const BalanceSource& source, const FiscalDetailFilter& filter,
                          const QList<FiscalItem>& items, QList<FiscalDetailRow>* rows);

// The row the operator edited written back: DES, CODFISC, RICAFISCIND and
// PERCIND, stamped as changed.
Outcome WriteFiscalDetailRow(CompanyContext& company, const FiscalDetailRow& row);

// The codes put right when the window opens, in one transaction:
// professionals (accounting kind 2 and 3) lose fiscal codes beginning "K"
// and every schedule code; a sub-account with a multi-year item takes the
// item's fiscal codes when they differ. Nothing is stamped.
Outcome ApplyOpeningCodeFixes(TMAdoConnection& company, TMAdoConnection& tables, int accountingKind);

// Whether the detail list holds an income-statement sub-account with a
// balance and neither fiscal code.
bool HasUnclassifiedIncomeAccounts(const QList<FiscalDetailRow>& rows);

}  // namespace crv
