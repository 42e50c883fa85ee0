#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"
#include "data/lists/paged_lines.h"

namespace crv {

class CompanyContext;

// The payment operations of one kind: "PAG" payments made, "INC"
// collections, "INS" unpaid items, "STO" reversals and compensations; of
// one account or all, around a period, of a cost centre, a payment title
// and a group of operation kinds, optionally with the lines of each
// operation and the documents they settle.

// The groups of operation kinds, in the order of the drop-down list.
enum class PaymentGroup { Various = 0, Bills, DirectDebits, CashOnDelivery, CreditNotes, BillLists, All };
extern const char* const kPaymentGroupNames[7];  // " Varie" ... " Tutti"

struct PaymentsFilter {
  QString kind;      // "PAG", "INC", "INS" or "STO"
  QString account;   // empty: every account
  QDate from, to;    // operation dates
  QString centre;    // NEWPAG.CODCENTRO
  QString title;     // NEWPAG.CODRIF
  PaymentGroup group = PaymentGroup::All;
  bool details = false;   // one line per NEWPAGRIG line
  bool documents = false; // the settled item's document data on the lines
};

// A summary line carries TIPOOPE -1 "Riporti ->", -2 "Operaz. succ ->" or
// -3 "Totali ->" and its amount in TOTPAG (with an account) or TOTDOC.
struct PaymentLine {
  qint64 IDDOC = 0;
  QDate DATPAG;
  int TIPOOPE = 0;
  bool operation = false;  // the line of an operation (TOTDOC and the header columns)
  Currency TOTDOC;
  QString CONTO, CONTO_DES, CODRIF, NOTERIF;
  int CHECKRIF = 0;
  QString CONTOVERS, DESVERS;
  QDate DATVERS;
  QString CONTOPAG, CONTOPAG_DES;
  bool lineColumns = false;  // KEYCONTO ... ABBUONI filled
  QString KEYCONTO, DES;
  Currency TOTPAG, ABBUONI;
  bool documentFound = false;
  QString NRDOC, SERIE;
  QDate DATDOC;
  qint64 NRPROT = 0;
  QString TIPORIGA;  // "T" on summary lines
};

struct PaymentsList {
  Currency TOTOPE;
  PagedLines<PaymentLine> lines;  // the operations read a page at a time
};

// The TIPOOPE column's text; CHECKRIF's.
QString PaymentOperationText(int tipoope);
QString TitleStatusText(int checkrif);

// "Intervallo periodo errato" for a reversed period.
Outcome LoadPayments(CompanyContext& company, const PaymentsFilter& filter, PaymentsList* list);

// What an open item's document says (TRecInfoDoc).
struct TRecInfoDoc {
  bool found = false;
  QString NRDOC, SERIE;
  QDate DATDOC;
  qint64 NRPROT = 0;
};
Outcome LoadOpenItemInfo(CompanyContext& company, qint64 iddoc, TRecInfoDoc* info);

}  // namespace crv
