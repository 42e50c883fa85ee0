#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "common/currency.h"

namespace crv {

// A payment operation's lines as values: the instalments a settlement
// chose hold them without their writers (payments.h).

// One line of a payment operation.
struct TPaymentLine {
  int NRRIG = 0;
  qint64 IDDOCPART = 0;  // the open item's document
  int NRRATA = 0;        // the instalment
  QString KEYCONTO;
  QDate DATPAG;
  QDate DATVAL;          // value date, set by the writer
  QString NOTE;
  Currency PAGAMENTI, STORNI, ABBUONI;
  Currency INSOLUTI;     // read, never written by WriteNewpagrigRows
  bool OKNOTACRED = false;
};
using TPaymentLines = std::vector<TPaymentLine>;

}  // namespace crv
