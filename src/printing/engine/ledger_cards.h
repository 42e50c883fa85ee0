#pragma once
// Ledger cards: for each chosen account, customer or supplier the balance
// carried forward from the start of the accounting year, every journal line
// of the period with its running balance and counter-account, and the
// totals; as rows of a card grid or as 132-column text lines.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

struct LedgerCardChoice {
  int SELMODE = 0;    // 1 all accounts, 2 by ledger, 3 by account, 4 customers, 5 suppliers, 6 one account
  int TESTSALDO = 0;  // 1 only accounts whose balance at the end of the period is not zero
  QDate DAT1, DAT2;
  QString MASTRO, CONTO, CODSOTTOC;
  QString SELCONTO1, SELCONTO2;          // limits of kinds 1, 4 and 5
  QString SELCONTO1_DES, SELCONTO2_DES;  // their names: the limits of customers and suppliers
  QString CODCENTRO, UNIPRO;
};

// The first and last key the kind selects; both empty when it selects none.
Outcome LedgerCardKeyRange(CompanyContext& company, const LedgerCardChoice& choice, QString* first, QString* last);

enum class CardPass { Probe, GeneralAccounts, Customers, Suppliers };

struct CardAccount {
  QString KEYCONTO;
  int TIPOCONTO = 0;
  QString DES;
};

// The accounts of the range with lines up to DAT2 (centre and unit
// applied): the probe gives every kind but the collective accounts; the
// general accounts come in key order, customers and suppliers in name
// order, and these only within the name limits (case-insensitive).
Outcome CardAccountsOfPass(CompanyContext& company, const LedgerCardChoice& choice, const QString& first,
                           const QString& last, CardPass pass, std::vector<CardAccount>* accounts);

struct CardRow {
  QDate DATREG;
  QString DES;
  Currency DARE, AVERE, SALDO;
  QString CONTRO, DESCONTRO;
};

struct LedgerCard {
  QString key;
  QStringList heading;       // one to three lines
  std::vector<CardRow> rows;
  Currency totalDebit, totalCredit;  // the carried-forward included
  bool interrupted = false;  // the last row tells so
};

// The counter-account of a journal line: the one other line of the entry on
// the opposite side (any side for a line with neither amount); empty when
// there is none or several.
Outcome FindCounterAccount(CompanyContext& company, qint64 iddoc, const QString& key, Currency debit,
                           Currency credit, QString* counter);

// One card; *empty when the account prints nothing (no carried-forward and
// no line, or a zero balance with TESTSALDO 1). interrupt is asked after
// each line; when it answers yes the card ends with the interruption row.
Outcome BuildLedgerCard(CompanyContext& company, const LedgerCardChoice& choice, const CardAccount& account,
                        LedgerCard* card, bool* empty, const std::function<bool()>& interrupt = {});

// The card as lines of the continuous print.
QStringList ContinuousCardLines(const LedgerCard& card, int decimals);

// The title of the continuous print.
QString LedgerCardsTitle(const LedgerCardChoice& choice, const QString& centreName, const QString& unitName);

}  // namespace crv
