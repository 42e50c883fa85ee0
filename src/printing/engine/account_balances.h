#pragma once
// The balances of the accounts posted in a period, summed from the journal
// lines (MOVCON with DESCONTI and GIOCON), as the balance sheet and the trial
// balance print them. Nothing before the first date is carried in; the
// balance tables are not read.
#include <QDate>
#include <QString>

#include <map>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv {

class CompanyContext;

struct AccountBalanceFilter {
  QDate from, to;            // both included
  bool collectiveTotals = false;  // one line per collective account instead of its customers/suppliers
  QString centre;            // MOVCON.CODCENTRO, empty: all
  QString unit;              // MOVCON.UNIPRO, empty: all
  int provisional = 0;       // 0 all lines, 1 definitive only, 2 provisional only
  bool withoutClosing = false;   // leave out the year-end closing entries
  bool nonZeroOnly = true;   // only accounts whose balance is not zero
};

struct AccountBalance {
  QString KEYCONTO;
  QString DES;
  int TIPOCONTO = 0;
  QString CONTORIEP;
  Currency TOTDARE;
  Currency TOTAVERE;
  Currency SALDO;
  // Customers and suppliers sort under their collective account.
  QString KEYSORT() const { return TIPOCONTO == 4 || TIPOCONTO == 5 ? CONTORIEP : KEYCONTO; }
};
using AccountBalances = std::vector<AccountBalance>;

// The provisional journal headers dated in the period.
Outcome CountProvisionalEntries(CompanyContext& company, const QDate& from, const QDate& to, int* count);
// What the operator is told of them (empty for none) and the note the
// print's title takes for the provisional choice.
QString ProvisionalEntriesMessage(int count);
QString ProvisionalEntriesNote(int provisional, int count);

// The accounts with lines in the period under the filter, sorted by KEYSORT
// then description. With collectiveTotals the customers and suppliers give
// way to one row per collective account carrying their sums (described by
// the collective account). A database error fails the whole collection;
// a period that ends before it starts is refused ("Intervallo periodo
// errato").
Outcome CollectAccountBalances(CompanyContext& company, const AccountBalanceFilter& filter,
                               AccountBalances* rows, const RunProgress& progress = {});

// The account key's parts: ledger (characters 1-2), account (4-5),
// sub-account (7-8).
QString LedgerOfKey(const QString& key);
QString AccountOfKey(const QString& key);
QString SubAccountOfKey(const QString& key);

// Descriptions of MASTRI and CONTI (empty when missing) and MASTRI.TIPO (0
// when missing), read once per print.
class ChartNames {
 public:
  Outcome Load(CompanyContext& company);
  QString LedgerName(const QString& ledger) const;
  int LedgerKind(const QString& ledger) const;
  QString AccountName(const QString& ledger, const QString& account) const;

 private:
  struct Ledger {
    QString name;
    int kind = 0;
  };
  std::map<QString, Ledger> ledgers_;
  std::map<QString, QString> accounts_;  // "MM-CC"
};

// An amount as the accounting reports print it: thousands separators and
// the company's amount decimals.
QString ReportAmount(Currency amount, int decimals);
// The longest text it gives: "-922.337.203.685.477,5807".
inline constexpr int kReportAmountWidth = 25;

}  // namespace crv
