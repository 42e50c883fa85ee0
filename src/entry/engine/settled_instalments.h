#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "data/row_as_seen.h"
#include "ledger/engine/payment_line_values.h"

namespace crv {

class CompanyContext;

// An instalment chosen by a reversal or a payment operation, as its row
// shows it: the open item's document data and the instalment's residual
// and settlements seen from this operation (what the operation itself
// settles is put back, so a row reopened shows the residual it had before).
struct SettledInstalment {
  qint64 IDDOC = 0;  // the open item's document
  int NRRATA = 0;
  // From the open item (empty without one).
  QString NRPART, NRDOC, SERIE;
  QDate DATDOC;
  Currency TOTIMP, TOTIVA;  // only for an item of at most one instalment
  // From the instalment (zero without one).
  bool found = false;
  QString KEYCONTO;
  QDate DATSCAD;
  int TIPORATA = 0, CLASSE = 0;
  bool OKSTP = false, OKRAG = false;
  Currency SALDORATA;     // the residual before this operation
  Currency otherSettled;  // paid, reversed and allowed by other operations
  Currency INSOLUTI;
  // What this operation settles on it.
  Currency amount, allowance;
  QString NOTE;
  qint64 IDEFF = 0;  // the bill the row came from (bills lists)
};
using SettledInstalments = std::vector<SettledInstalment>;

// Fills the row's item and instalment data; row.amount and row.allowance
// are what this operation already put on the instalment.
Outcome ReadSettledInstalment(CompanyContext& company, SettledInstalment& row);

// The instalment as the row shows it (row_as_seen.h): account, due date,
// printed and grouped marks, residual before this operation; an
// instalment gone when the row was read is seen as not there.
RowAsSeen InstalmentAsSeen(const SettledInstalment& seen);

// Whether the instalment is still what the operator saw when the row was
// made (InstalmentAsSeen), read inside the caller's write once the
// operation's own lines (held, as they were saved) are taken back: another
// workstation may have dropped, lowered, paid, moved, grouped or printed it
// since. The refusal is CheckRowAsSeen's, naming the instalment. One
// already gone when the row was read is left as it was.
Outcome CheckInstalmentAsSeen(CompanyContext& company, const SettledInstalment& seen, const TPaymentLines& held);

// "la rata N della fattura <number>/<series> del <date>" as the row knows
// its item ("la rata N" without one), to stand inside a sentence.
QString InstalmentName(const SettledInstalment& row);

// Whether the rows already hold the instalment.
bool HoldsInstalment(const SettledInstalments& rows, qint64 iddoc, int nrrata);

// The numeric value of a document number, 0 when it is not a number.
int DocumentNumberValue(const QString& nrdoc);

}  // namespace crv
