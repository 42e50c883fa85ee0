#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "books/paracon.h"
#include "common/currency.h"
#include "entry/engine/settled_instalments.h"
#include "ledger/engine/posting_records.h"

namespace crv {

// The journal lines a side dialog of a journal entry stands for. Each
// request is appended as an entry line would be: a line without an
// account or without an amount is skipped, a negative amount goes to the
// other side ("D" debit, "A" credit).
struct JournalLineRequest {
  QString account, side, note;
  Currency amount;
  qint64 document = 0;  // the document the line refers to (IDDOCRIF), 0 for none
  friend bool operator==(const JournalLineRequest&, const JournalLineRequest&) = default;
};
using JournalLineRequests = std::vector<JournalLineRequest>;

struct BuiltJournalLines {
  JournalLineRequests lines;
  QStringList messages;  // shown to the operator; the lines are built anyway
  QString description;   // what an empty DESMOV takes
};

// A fee with withholding: the net to the counterpart, the withholding to
// its payment account (the withholding code's RITVERS), the social
// contributions to pay with their cost share, the fee's cost.
JournalLineRequests WithholdingEntryLines(const TRecCompter& fee, const TRecParacon& parameters,
                                          const QString& withholdingAccount);

// A payment operation of instalments as its dialog holds it.
struct PaymentLinesInput {
  SettledInstalments rows;
  QString KEYCONTO, CONTOPAG;
  Currency RESIDUO;               // left to the counterpart's advances
  char side = 'A';                // of the instalment accounts
  bool compensation = false;
  QString typeDescription;        // the operation type's DES
};
// One line per instalment (paid plus allowed), the allowances on the
// allowance accounts, the residual to advances and, outside a
// compensation, the counter account for the total.
BuiltJournalLines PaymentEntryLines(const PaymentLinesInput& input, const TRecParacon& parameters);

// A new or unpaid open item as the journal's due-date dialog holds it.
struct OpenItemLinesInput {
  QString KEYCONTO, NRDOC, SERIE, BANCA;
  QDate DATDOC;
  Currency TOTFATT, ACCONTO, ABBUONO;
  bool unpaid = false;  // the item returns an unpaid bill
};
BuiltJournalLines OpenItemEntryLines(const OpenItemLinesInput& input, const TRecParacon& parameters);

}  // namespace crv
