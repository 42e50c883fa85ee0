#pragma once
// The documents of a sender that received links name before they arrived
// (a payment received before its invoice, a self-invoice before its
// purchase): each keeps an id of this company (IMP_IDDOC, NRTRASF 0, see
// AwaitDocument in transfer_import.cpp) that it takes when it arrives.
// One that never comes is listed for the office, which sees what waits on
// it and can clear the payments that wait ("Pagamenti in attesa").
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// A received payment operation (its journal entry) that settles an
// instalment of an awaited document.
struct AwaitingPayment {
  qint64 entry = 0;  // the journal entry here
  QDate DATREG;
  QString DESMOV, KEYCONTO;
  Currency settled;  // what its lines settle on the awaited document
};

struct AwaitedDocument {
  QString sender;     // the sender's site
  qint64 theirs = 0;  // the sender's id
  qint64 id = 0;      // the id kept here
  QList<AwaitingPayment> payments;
  QList<qint64> vatLinks;  // VAT documents here that name it (a paid invoice, a self-invoice)
};

// Every awaited document with what waits on it, by sender and id (empty
// on a company that has none).
Outcome ReadAwaitedDocuments(TMAdoConnection& company, QList<AwaitedDocument>* out);

// The payments waiting on the sender's document theirs removed here, in
// one transaction, with the program's own remover: the office gives them
// up (their deletion does not travel: the sender keeps its own). A copy of
// them in a package received up to the one that brought them stays out;
// a later version the sender sends comes in. The id kept for the document
// is given up once nothing here names it. told: what the removals tell.
Outcome ClearAwaitedPayments(CompanyContext& company, const QString& sender, qint64 theirs,
                             QStringList* told = nullptr);

// The report's line on the documents awaited: empty when there is none.
QString AwaitedDocumentsNote(TMAdoConnection& company);

// The first fault of a package whose journal-only entry would take the id
// kept for a document a VAT document here names as a VAT document (a paid
// invoice, a self-invoice): "tabella GIOCON, colonna OKIVA, riga IDDOC=...:
// ..."; empty when there is none.
FailureText CheckAwaitedArrivals(TMAdoConnection& company, TMAdoConnection& received);

}  // namespace crv
