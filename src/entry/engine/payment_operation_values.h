#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"

namespace crv {

// A payment operation as values: the side records of an entry or a
// document that pays hold it without its writers (payment_operations.h).

// The operation as the dialog holds it.
struct PaymentOperation {
  int TIPOOPE = 0;
  bool OKMOVIVA = false, OKGIOCON = true;
  QDate DATPAG;
  QString CODCENTRO, KEYCONTO, CONTOPAG, CODRIF, NOTERIF;
  QDate DATVERS;
  bool CHECKRIF = false;
  Currency TOTDOC;
};

}  // namespace crv
