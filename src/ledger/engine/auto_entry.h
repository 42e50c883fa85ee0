#pragma once
// An automatic journal entry as a value, apart from the routines that
// build and post it (auto_postings.h): the rule that holds it reads this
// and no writer.
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "ledger/engine/journal_rows.h"

namespace crv {

// An automatic journal entry under construction. Its lines stand as the
// journal shows them: a negative amount given on one side is a positive
// amount on the other, so an entry whose lines balance is written whatever
// the signs its caller gave.
struct AutoEntry {
  qint64 IDWIZAR = 0;   // guided operation; 0 or less: none
  int CODWIZAR = 0;     // kind of guided operation (22: payment table)
  QDate DATREG;
  QString DESMOV;
  QString CODCENTRO;
  Currency TotDare;     // the debit lines' total, as the journal shows it
  Currency TotAvere;    // the credit lines' total
  QString UNIPRO;
  QString TIPOOPE;
  bool OKINI = false;   // opening entry
  TEntryLines lines;
  // The accounts of lines with an amount that could not be appended (empty,
  // or without a description in DESCONTI), as the caller gave them.
  QStringList missingAccounts;
  // Lines refused for a text wider than its column ("account note").
  QStringList refusedLines;
};

}  // namespace crv
