#pragma once
// Whether a document's withholding (its COMPTER record, as the withholding
// dialog confirmed it) still belongs to the document as it now stands, and
// whether a newly confirmed withholding changes what the document's
// journal lines and open item hold.
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "ledger/engine/posting_records.h"

namespace crv {

// What a VAT document tells its withholding: counterpart key ("F-" or "C-"
// and the code), dates, number, series and protocol, its total, the sums
// of its VAT rows (taxable of all rows, taxable of the excluded rows, VAT)
// and whether it is paid or collected at once.
struct WithholdingDocumentFacts {
  QString CODANA;
  QDate DATREG, DATDOC;
  QString NRDOC, SERIE, NRPROT;
  Currency TOTFATT, taxable, excluded, vat;
  bool paidAtOnce = false;
};

// True when the record still describes the document: the same
// counterpart, dates, number, series and protocol, its total, fees equal
// to the taxable total less the excluded rows, expenses equal to the
// excluded rows, the VAT total, and a payment date when the document is
// paid at once. Otherwise the withholding must be confirmed again.
bool WithholdingDescribesDocument(const TRecCompter& record, const WithholdingDocumentFacts& facts);

// True when the journal lines or the open item built from after differ
// from those built from before: an amount withheld, owed or paid on, the
// code whose accounts take them, the counterpart or the economic account.
bool WithholdingMovesJournal(const TRecCompter& before, const TRecCompter& after);

}  // namespace crv
