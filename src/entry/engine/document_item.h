#pragma once
// The open item a VAT document makes, as a value: the document as its
// owner hands it to the due-date dialog, and the item total of its kind.
// Apart from the due dates' writers: the rule that holds a stored item to
// its document reads this and no writer.
#include <QDate>
#include <QString>

#include "common/currency.h"

namespace crv {

// The six expenses an open item may carry.
struct DocumentExpenses {
  Currency SPESEBOLLI, SPESEINCASSO, SPESETRASPORTO, SPESEVARIE, SPESEIMBALLO, SPESECONTRASSEGNO;
  Currency Total() const;
  friend bool operator==(const DocumentExpenses&, const DocumentExpenses&) = default;
};

// What the owner hands the due-date dialog about the document.
struct DueDateDocument {
  QString KEYCONTO;  // "C-", "F-" or a sub-account
  QString NRPART, NRDOC, SERIE, NRPROT, CODCENTRO, CODATT, NRSEZ, CODAG;
  QString CODPAG;    // the counterpart's default payment type
  QDate DATDOC;
  Currency TOTFATT, TOTIMP, TOTIVA, TOTRIT, TRATTENUTE;
  DocumentExpenses expenses;
  bool PaidAtOnce = false, IntraPurchase = false, SelfInvoice = false, CreditNote = false, UnpaidItem = false;
};

// The item total of a VAT document: TOTFATT - TOTRIT - TRATTENUTE, less
// TOTIVA for an intra-community purchase or a self-invoice, negated for a
// credit note.
Currency DocumentItemTotal(const DueDateDocument& document);

// A causal that opens an item (MODAGGPART 1) for a credit note (TIPODOC 2):
// the item and its instalments are negative.
bool IsOpenItemCreditNote(int MODAGGPART, int TIPODOC);

// The account key of a document's counterpart: a key as it stands ("C-",
// "F-" or a sub-account), a bare code made a supplier's for purchases
// (register "1") and a customer's otherwise.
QString CounterpartKey(const QString& tiporeg, const QString& code);

}  // namespace crv
