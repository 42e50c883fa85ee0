#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"

namespace crv {

// An invoice's payment table as values: its instalments and the header
// they are built from, held by a document's parts without their writers
// (payment_table.h).

struct PaymentInstalment {
  QDate DATREG;   // due date
  QString NOTE;
  Currency IMPORTO;
  friend bool operator==(const PaymentInstalment&, const PaymentInstalment&) = default;
};

// The header the instalments are built from and posted with.
struct PaymentTableHeader {
  QString KEYCONTO;      // "F-..." supplier or "C-..." customer
  QString KEYCONTO_DES;
  QString NRDOC, SERIE, NRSEZ;
  QString NRPROT;
  QDate DATDOC;
  Currency TOTFATT;      // net to pay
  QString DESMOV;
  int NRRATE = 0, NRGG = 0;
  QString CONTOPAG;      // cash or bank sub-account
};

}  // namespace crv
