#pragma once
#include <QDate>
#include <QString>

namespace crv {

// VAT periods of the main window's VAT panel: 1-12 a month, 21-24 a quarter.
struct VatPeriodRef {
  int year = 0;
  int period = 0;
};

// Today's period: its quarter when VAT is paid quarterly, else its month.
int VatPeriodOfDate(const QDate& day, bool quarterly);
// The next period; from the last of a year, the first of the next year but
// only while the year is at most the fiscal year (false: no move).
bool NextVatPeriod(VatPeriodRef& ref, int fiscalYear);
// The previous period; from the first of a year, the last of the previous
// year but only while the year is after the fiscal year.
bool PriorVatPeriod(VatPeriodRef& ref, int fiscalYear);
// The period the settlement dialog takes: a quarter 21-24 as 1-4.
int SettlementPeriod(int period);

}  // namespace crv
