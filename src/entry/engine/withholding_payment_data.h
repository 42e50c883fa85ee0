#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/notice.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// When a document with withholding was paid and when and how much
// withholding reached the treasury (COMPTER DATPAG, DATVERS, TOTRITVER),
// with the tax payment record that follows them.
struct WithholdingPaymentData {
  QDate DATPAG, DATVERS;
  Currency TOTRITVER;
  friend bool operator==(const WithholdingPaymentData&, const WithholdingPaymentData&) = default;
};

// What the payment dialog showed of the row when it read it: the
// withholding and its payment data.
struct WithholdingPaymentShown {
  Currency TOTRIT;
  WithholdingPaymentData data;
  friend bool operator==(const WithholdingPaymentShown&, const WithholdingPaymentShown&) = default;
};

// The refusal of a payment date without an amount ("Indicare l'importo
// versato") or of an amount without a date ("Indicare la data del
// versamento"); empty when the data agree.
QString CheckWithholdingPaymentData(const WithholdingPaymentData& data);

// The amount proposed when the payment date changes: the withholding for a
// date, 0 without one.
Currency ProposedWithholdingPaid(const QDate& paymentDate, Currency withholding);

// The question to ask before saving the data (creating the payment record),
// or empty. Reads the document's row.
Outcome WithholdingPaymentDataQuestion(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data,
                                       QString* question);

// Saves the data in one transaction: the COMPTER row's dates and amount,
// the payment record kept in step (a record already paid keeps its payment
// and interest), and the record's code in CODVERS. codvers gets that code;
// messages what the operator is to read afterwards. A missing row fails
// with "Errore durante lettura dati ritenuta". With shown, the row read
// inside the save must still hold it: one another workstation changed
// since is refused, nothing written.
Outcome SaveWithholdingPaymentData(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data,
                                   bool createConfirmed, Notices* messages, QString* codvers,
                                   const WithholdingPaymentShown* shown = nullptr);

extern const char* const kWithholdingReadFailed;

}  // namespace crv
