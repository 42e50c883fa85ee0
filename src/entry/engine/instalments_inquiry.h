#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "data/lists/paged_lines.h"

namespace crv {

class CompanyContext;

// The instalments falling due of customers ("C"), suppliers ("F") or
// ledger accounts ("S"), of one account or all, by due date, around a
// period, limited to classes of payment.

struct DueDatesFilter {
  QString kind;
  QString account;       // empty: every account of the kind
  QString group, agent;  // of the open item
  QDate from, to;        // due dates
  bool bills = true;     // class 1
  bool directDebits = true;  // classes 2 and 4
  bool cashOnDelivery = true;  // class 3
  bool other = true;     // class 0
  bool nonZeroOnly = true;
};

struct DueDateLine {
  QDate DATSCAD;
  int TIPORATA = 0;
  QString KEYCONTO, DES;
  Currency DAPAGARE, PAGATO, SALDO;
  QString NRDOC, SERIE;
  QDate DATDOC;
  qint64 NRPROT = 0;
  qint64 IDDOC = 0;
  QString TIPORIGA;  // "T" on summary lines
};

struct DueDatesList {
  Currency TOTDAPAGARE, TOTPAGATO, TOTSALDO;
  PagedLines<DueDateLine> lines;
};

// "Intervallo periodo errato"; "Selezionare almeno un tipo di scadenza da
// visualizzare" with no class chosen.
Outcome LoadDueDates(CompanyContext& company, const DueDatesFilter& filter, DueDatesList* list);

}  // namespace crv
