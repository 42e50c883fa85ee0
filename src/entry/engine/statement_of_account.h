#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "data/lists/paged_lines.h"

namespace crv {

class CompanyContext;

// The statement of one account's open items: documents with what is due,
// paid and written off, optionally the payment lines, a brought-forward and
// a later-operations line around a period, the advances, a running balance,
// the totals and optionally the open instalments.

struct StatementFilter {
  QString account;
  QString group, agent;  // NEWPART.NRPART and CODAG (empty: any)
  QDate from, to;        // document dates; either may be empty
  bool nonZeroOnly = true;   // "s/do «» 0"
  bool paymentLines = true;  // "pagamenti"
  bool instalments = true;   // "scadenze .."
  // TIPOTIT descriptions by code (the shared tables), for payment lines.
  QHash<QString, QString> titleNames;
};

// Sections (TIPODOC) and kinds of line (TIPORIGO): "0"/"0" brought
// forward, "1"/"1" document, "1"/"3" payment, "1"/"4" credit note, "1"/""
// payment line without amounts, "2"/"0" advances and later operations,
// "3"/"0" totals, "4"/"0" heading and "4"/"1" instalment.
struct StatementLine {
  QDate DATDOC;
  QString DESDOC;
  QString NRDOC, SERIE;
  qint64 NRPROT = 0;
  QString NOTERIF;
  Currency DAPAGARE, PAGATO, ABBUONI, SALDO;
  bool amounts = true;  // false: the amount columns stay empty (heading, bare payment line)
  bool abbuoniShown = true;
  qint64 IDDOC = 0;
  QString TIPODOC, TIPORIGO;
};

struct Statement {
  Currency TOTDAPAGARE, TOTPAGATO, TOTSALDO;
  Currency advances;
  // In the order "TIPODOC;DATDOC;TIPORIGO;IDDOC"; the documents, payment
  // lines and instalments are read a page at a time.
  PagedLines<StatementLine> lines;
};

// The ANTICIPI of the customer ("C-") or supplier ("F-") of the key; 0
// for other keys or without a register row.
Outcome AccountAdvances(CompanyContext& company, const QString& account, Currency* advances);

// "Indicare sottoconto" without an account, "Intervallo periodo errato"
// for a reversed period.
Outcome LoadStatement(CompanyContext& company, const StatementFilter& filter, Statement* statement);

// The kind of document an open item is.
QString DocumentCaption(const QString& nrdoc, qint64 nrprot, bool journalItem, bool unpaidItem);
// What was settled on an item, as the payment lines variant shows it.
QString SettlementNote(Currency acconto, Currency anticipo, Currency abbuoni, Currency pagamenti, Currency storni);

}  // namespace crv
