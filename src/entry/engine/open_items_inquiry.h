#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "data/lists/paged_lines.h"

namespace crv {

class CompanyContext;

// The open items of all customers ("C"), suppliers ("F") or ledger
// accounts ("S"): one line per account, or one per item grouped by account
// with the account's advances and subtotal, around a period.

struct OpenItemsFilter {
  QString kind;          // "C", "F" or "S"
  QString group, agent;  // NEWPART.NRPART and CODAG (empty: any)
  QDate from, to;
  bool details = false;      // "dettagli part .."
  bool nonZeroOnly = true;   // "s/do  «»  0"
  bool unpaidOnly = false;   // "solo insoluti"
};

struct OpenItemsLine {
  QString KEYCONTO, DES;
  QDate DATDOC;
  QString NRDOC, SERIE;
  qint64 NRPROT = 0;
  QString INSOLUTO;  // "* Insoluto"
  Currency DAPAGARE, PAGATO, SALDO;
  qint64 IDDOC = 0;
  QString TIPORIGA;    // "T" on summary lines
  bool blank = false;  // the separator after an account: every column empty
};

struct OpenItemsList {
  Currency TOTDAPAGARE, TOTPAGATO, TOTSALDO;
  PagedLines<OpenItemsLine> lines;  // the accounts' lines are read a page at a time
};

// "Intervallo periodo errato" for a reversed period.
Outcome LoadOpenItems(CompanyContext& company, const OpenItemsFilter& filter, OpenItemsList* list);

}  // namespace crv
