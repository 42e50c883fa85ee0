#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// Where the analyses read a sub-account's balance of the year: the saved
// fiscal balances of the year (SALDIFISC: a year other than the current
// one, or a current year already saved), or the current balances with the
// year-end forecast (SALDI: DAREFISC - AVEREFISC + DARENOTE - AVERENOTE).
struct BalanceSource {
  QString year;        // "2010"
  bool saved = false;  // SALDIFISC of the year
};

// A sub-account with its balance and reclassification codes.
struct SubAccountBalance {
  QString COD, DES;
  Currency balance;
  QString CODFISC, RICAFISCIND, RICAPLURI, RICACOMODO, RICACAPITALE;
  Currency PERCIND;
};

// The sub-accounts whose code column (one of CODFISC, RICAFISCIND,
// RICAPLURI, RICACOMODO, RICACAPITALE) is not empty, ordered by that code
// then COD. In saved mode only the sub-accounts with a SALDIFISC row of
// the year take part; in current mode a missing SALDI row is a zero
// balance. minimumCode, when given, keeps only codes from it on (text
// order, upper case).
Outcome ReadCodedSubAccounts(TMAdoConnection& company, const BalanceSource& source, const QString& codeColumn,
                             QList<SubAccountBalance>* rows, const QString& minimumCode = QString());

// The saved fiscal balances of a year by account (upper case), customers
// and suppliers left out (TIPOCONTO below 4).
Outcome ReadSavedBalances(TMAdoConnection& company, const QString& year, QHash<QString, Currency>* balances);

// The description of an account in DESCONTI; empty when it has none.
QString AccountDescription(TMAdoConnection& company, const QString& key);

}  // namespace crv
