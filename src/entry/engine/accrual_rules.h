#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class DocumentEdit;
struct TRecRatei;

// The accrual or deferral of one document or journal entry: an amount over
// a period of days split between the current fiscal year and the next.

// "1. Risconto attivo" ... "4. Rateo passivo" (TIPO 1 to 4).
QStringList AccrualKindChoices();

// DURATA, TOTFISC and TOTSUCC of the period in the company's fiscal year
// (the days of the period before the fiscal year belong to neither).
struct AccrualSplit {
  int DURATA = 0;
  Currency TOTFISC, TOTSUCC;
};
AccrualSplit SplitAccrual(const CompanyContext& company, const QDate& start, const QDate& end, Currency amount);

// The fiscal year the accrual starts in (4 digits): the one holding the
// caller's date when it is set and not after DATINI, else DATINI's.
QString AccrualStartYear(const CompanyContext& company, const QDate& callerDate, const QDate& start);

// Where the period's bar stands on a strip of width pixels covering 730
// days from the fiscal year's start: the first and last pixel; visible
// false when it starts beyond the strip or ends before it.
struct AccrualBar {
  bool visible = false;
  int left = 0, right = 0;
};
AccrualBar AccrualBarPosition(const QDate& yearStart, const QDate& start, const QDate& end, int width);

// The month labels of the strip: two years of "Ge" ... "Di" from the
// fiscal year's first month.
QStringList AccrualMonthLabels(const QDate& yearStart);

extern const char* const kAccrualWriteFailed;
extern const char* const kAccrualDeleteFailed;

// Writes the record as the RATEI row of iddoc with ANNOINI from the
// caller's date, inside one transaction; failure: "Errore durante
// memorizzazione dati ratei/risc.".
Outcome SaveAccrual(DocumentEdit& edit, TRecRatei& record, const QDate& callerDate);
Outcome DeleteAccrual(DocumentEdit& edit);

}  // namespace crv
