#pragma once
// The trial balance: for every account posted in a period its debit, credit
// and balance, under ledger and account headings, with account, ledger and
// grand totals, as the rows of the printed grid.
#include <QDate>
#include <QString>

#include <vector>

#include "common/outcome.h"
#include "printing/engine/account_balances.h"

namespace crv {

class CompanyContext;

struct TrialBalanceChoice {
  int SELSALDO = 0;    // 0 accounts with lines, 1 accounts with a balance
  int SELDITTE = 0;    // 0 every customer and supplier, 1 collective totals only
  int SELOKPROVV = 0;  // 0 all lines, 1 definitive only, 2 provisional only
  QString CODCENTRO;
  QDate DAT1, DAT2;
};

// One printed row (the STAMPA grid).
struct TrialBalanceLine {
  QString CONTO, DES, DARE, AVERE, SALDO;
};
using TrialBalanceLines = std::vector<TrialBalanceLine>;

// The balances the choice selects.
Outcome CollectTrialBalance(CompanyContext& company, const TrialBalanceChoice& choice, AccountBalances* rows);

// The printed rows of the balances (sorted as CollectAccountBalances gives
// them); amounts with the company's amount decimals.
Outcome BuildTrialBalanceLines(CompanyContext& company, const TrialBalanceChoice& choice,
                               const AccountBalances& rows, TrialBalanceLines* lines);

// The print's title lines, separated by "\r".
QString TrialBalanceTitle(const TrialBalanceChoice& choice, const QString& provisionalNote,
                          const QString& centreName);

}  // namespace crv
