#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "common/currency.h"

namespace crv {

// An open item's instalments as values: a document's parts and the rule
// that judges them hold them without their writers (open_items.h).

// One instalment (NEWSCAD row; a line of an instalment set).
struct TInstalment {
  int NRRATA = 0;
  QString KEYCONTO, TIPOPART;
  int TIPORATA = 0;  // payment type 0-13
  int CLASSE = 0;    // InstalmentClassOfPaymentType(TIPORATA)
  QDate DATSCAD;
  Currency TOTRATA;
  QString NOTE;
  Currency PAGAMENTI, STORNI, ABBUONI, INSOLUTI, SALDORATA;
  int OKSTP = 0;     // printed when not 0
  int OKRAG = 0;
  QString BANCA;
  bool OKNOTACRED = false;
};
using TInstalments = std::vector<TInstalment>;

}  // namespace crv
