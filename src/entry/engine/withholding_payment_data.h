#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/notice.h"
#include "common/outcome.h"
#include "entry/engine/withholding_payment_values.h"
#include "ledger/engine/posting_records.h"

namespace crv {

class CompanyContext;
class DocumentEdit;

// The row as a record loaded from it shows it (LoadCompter; a record of
// IDDOC 0 is no row).
WithholdingAsSeen WithholdingSeenIn(const TRecCompter& loaded);

// Writes the withholding of iddoc (WriteCompter, in one transaction) as the
// operator saw it: payment data he left as he saw them are written as the
// company holds them at the write, so a payment another workstation
// recorded meanwhile is kept; payment data he changed are written only
// over the row as he saw it, and the amount only over the amount he saw.
// Otherwise the refusal of a changed row (CheckRowAsSeen), nothing
// written. record gets the payment data written.
Outcome WriteWithholdingAsSeen(DocumentEdit& edit, const WithholdingAsSeen& seen, bool createConfirmed,
                               Notices* messages, TRecCompter& record);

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
// with "Errore durante lettura dati ritenuta". The row read inside the
// save must still be the row as shown (its amount and payment data): one
// another workstation changed or deleted since is refused, nothing written.
Outcome SaveWithholdingPaymentData(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data,
                                   bool createConfirmed, Notices* messages, QString* codvers,
                                   const WithholdingAsSeen& shown);

extern const char* const kWithholdingReadFailed;

}  // namespace crv
