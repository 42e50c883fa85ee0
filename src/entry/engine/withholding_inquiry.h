#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "data/lists/paged_lines.h"

namespace crv {

class CompanyContext;

// The documents subject to withholding (COMPTER) issued to customers
// ("C") or received from suppliers ("F"), of one counterpart or all,
// around a period: what was withheld, paid to the treasury and is still to
// pay, and the contributions borne by the supplier and by the company.

struct WithholdingFilter {
  QString kind;     // "C" or "F"
  QString account;  // COMPTER.CODANA; empty: all
  QDate from, to;   // document dates
  bool unpaidOnly = false;      // "Rit. da vers.": document lines only
  bool supplierShares = false;  // "Carico forn .."
  bool companyShares = false;   // "Carico ditta .."
};

struct WithholdingLine {
  qint64 IDDOC = 0;
  QString CODANA, DESANA;
  QString NRDOC, SERIE;
  QDate DATDOC;
  qint64 NRPROT = 0;
  Currency NETTO;
  QDate DATPAG;
  Currency SALDO;
  QString DES;  // the causal, or the caption of a summary line
  Currency CPA;
  QString CODRIT;
  Currency TOTRIT;
  QDate DATVERS;
  Currency TOTRITVER;
  bool supplierShares = false, companyShares = false;
  Currency ENASARCO, ENPALS, INPS, ENASARCOAZ, ENPALSDITTA, INPSAZ;
  QString TIPORIGA;  // "T" on summary lines
  QString IDKEYF24;  // the F24 form the withholding was paid with
};

struct WithholdingList {
  Currency TOTRIT, TOTRITVER, TOTRITDAVER;
  bool openItems = false;  // the company keeps open items: SALDO is meaningful
  PagedLines<WithholdingLine> lines;  // the documents read a page at a time
};

// "Intervallo periodo errato" for a reversed period.
Outcome LoadWithholdingDocuments(CompanyContext& company, const WithholdingFilter& filter, WithholdingList* list);

// SALDO of the document's open item; 0 without one, for iddoc 0 or when
// the company keeps no open items.
Outcome OpenItemBalance(CompanyContext& company, qint64 iddoc, Currency* balance);

}  // namespace crv
