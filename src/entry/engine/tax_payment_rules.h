#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The rules of the taxes-to-pay register (VERSTRIB) that need no window.

QStringList TaxPaymentKindChoices();     // TIPOVERS 1-5
QStringList TaxPaymentPeriodChoices();   // PERIODO 1-15
QStringList AdvanceMethodChoices();      // METCALCACC 0-3

// The interest of a payment split by its kind: 1 quarterly (INTTRIM),
// 2 voluntary correction (INTRAVV), 3 adjustments (INTREGO); the others
// keep all three at 0.
struct InterestSplit {
  Currency INTTRIM, INTRAVV, INTREGO;
  friend bool operator==(const InterestSplit&, const InterestSplit&) = default;
};
InterestSplit SplitTaxInterest(int tipovers, Currency interest);

// What a written row sets off: "F24.GEN." + month of DATSCAD's year for a
// month's payment (PERIODO 1-12) with an F24 code; the year's VAT
// calculation lowered from period 13 when the row is or was a VAT payment
// (kind 1). One transaction.
Outcome AfterTaxPaymentWritten(CompanyContext& company, const QDate& dueDate, int period, const QString& f24Code,
                               int kind, int previousKind);

// Before a row is deleted: the withholding document it pays forgets it
// (COMPTER.CODVERS emptied, the record's IDCOMPTER cleared), so that its
// next payment data propose a new record. Nothing for idcompter 0 or a document without withholding.
Outcome ForgetTaxPaymentOfWithholding(CompanyContext& company, qint64 idcompter);

// The payments an F24 form holds (VERSTRIB rows of the code), a line each:
// code, description, due date and amount.
Outcome DescribeF24Payments(CompanyContext& company, const QString& f24Code, QString* text);

// The warnings shown before deleting a row, which do not stop it.
QStringList TaxPaymentDeleteWarnings(const QString& okauto, const QString& f24Code);

}  // namespace crv
