#pragma once
// The balance sheet and the profit-and-loss statement of a period: every
// account with a balance placed on the assets, liabilities, costs or
// revenues side by its ledger's kind and the sign of its balance, with
// account and ledger totals and the result of the period, the two sides of
// each statement printed next to each other.
#include <QDate>
#include <QString>

#include <array>
#include <vector>

#include "common/outcome.h"
#include "printing/engine/account_balances.h"

namespace crv {

class CompanyContext;

struct BalanceSheetChoice {
  int SELSALDO = 0;    // 0 ledger totals only, 1 account totals too
  int SELDITTE = 0;    // 0 every customer and supplier, 1 collective totals only
  int SELSEZIONI = 0;  // 0 both statements, 1 balance sheet, 2 profit and loss
  int SELOKPROVV = 0;  // 0 all lines, 1 definitive only, 2 provisional only
  int SELOKCHIU = 0;   // 0 all entries, 1 without the closing entries
  QString CODCENTRO;
  QString UNIPRO;      // only with SELSEZIONI 2
  QDate DAT1, DAT2;
};

// A row of one side.
struct BalanceSideRow {
  QString ID, CONTO, DES, IMPORTO;
};
// A printed row: two sides next to each other between "|" columns.
struct BalanceSheetRow {
  QString SEP1, ID1, CONTO1, DES1, IMPORTO1, SEP2, ID2, CONTO2, DES2, IMPORTO2, SEP3;
};

enum BalanceSide { kAssets = 0, kLiabilities = 1, kCosts = 2, kRevenues = 3 };

struct BalanceSheet {
  std::array<std::vector<BalanceSideRow>, 4> sides;  // ATTIVO, PASSIVO, COSTI, RICAVI
  std::array<Currency, 4> totals;                     // of each side's printed accounts
  std::vector<BalanceSheetRow> rows;                  // STAMPA
};

// The balances the choice selects (accounts whose balance is not zero).
Outcome CollectBalanceSheet(CompanyContext& company, const BalanceSheetChoice& choice, AccountBalances* rows,
                            const RunProgress& progress = {});

// The sides and the printed rows of the balances (sorted as
// CollectAccountBalances gives them); amounts with the company's decimals.
// Stopped half way, the sheet is left empty.
Outcome BuildBalanceSheet(CompanyContext& company, const BalanceSheetChoice& choice, const AccountBalances& rows,
                          BalanceSheet* sheet, const RunProgress& progress = {});

// The print's title lines, separated by "\r".
QString BalanceSheetTitle(const BalanceSheetChoice& choice, const QString& provisionalNote,
                          const QString& centreName, const QString& unitName);

}  // namespace crv
