#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"

namespace crv {

// A withholding's payment data and the row an operator saw, as values: the
// side records hold them without their writers (withholding_payment_data.h).

// When a document with withholding was paid and when and how much
// withholding reached the treasury (COMPTER DATPAG, DATVERS, TOTRITVER),
// with the tax payment record that follows them.
struct WithholdingPaymentData {
  QDate DATPAG, DATVERS;
  Currency TOTRITVER;
  friend bool operator==(const WithholdingPaymentData&, const WithholdingPaymentData&) = default;
};

// What an operator saw of a document's withholding row (COMPTER): whether
// it was there, its amount and its payment data. A save rests on it
// (row_as_seen.h).
struct WithholdingAsSeen {
  bool found = false;
  Currency TOTRIT;
  WithholdingPaymentData data;
  QString NRDOC;  // the document, as a refusal names it
  QDate DATDOC;
  friend bool operator==(const WithholdingAsSeen&, const WithholdingAsSeen&) = default;
};

}  // namespace crv
