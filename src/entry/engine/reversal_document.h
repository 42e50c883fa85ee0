#pragma once
// The credit note a reversal settles instalments with, as its owner hands
// it over: apart from the reversal's writer (reversals.h), so that what
// makes it from a VAT header includes no writer.
#include <QDate>
#include <QString>

#include "common/currency.h"

namespace crv {

// What the owner hands over about the credit note.
struct ReversalDocument {
  QString KEYCONTO;  // the counterpart
  QDate DATPAG;      // the registration date
  QString NRPROT, NRDOC, SERIE, CODCENTRO, CODATT, NRSEZ;
  QDate DATDOC;
  Currency TOTDOC;   // the total to reverse
};

}  // namespace crv
