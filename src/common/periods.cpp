/*
 * Turns a year and closing month into first and last dates, and a date back into its fiscal year.
 * Both ways pass the month through ValidMonth, so they agree on the bounds.
 */
#include "common/periods.h"

#include "common/dates.h"

namespace crv {

namespace {

int ValidMonth(int closingMonth) { return closingMonth >= 1 && closingMonth <= 12 ? closingMonth : 12; }

}  // namespace

QString FiscalYearPeriod::Text() const {
  return QStringLiteral("dal ") + DateToDMYText(first) + QStringLiteral(" al ") + DateToDMYText(last);
}

FiscalYearPeriod FiscalYearBounds(int year, int closingMonth) {
  const int m = ValidMonth(closingMonth);
  FiscalYearPeriod p;
  p.year = year;
  if (m == 12) {
    p.first = QDate(year, 1, 1);
    p.last = QDate(year, 12, 31);
  } else {
    p.first = QDate(year, m + 1, 1);
    p.last = LastDayOfMonth(QDate(year + 1, m, 1));
  }
  return p;
}

int FiscalYearOf(const QDate& date, int closingMonth) {
  if (!date.isValid()) return 0;
  const int m = ValidMonth(closingMonth);
  // With closing month 6, 30/06/2012 belongs to 2011 and 01/07/2012 to 2012.
  return m == 12 || date.month() > m ? date.year() : date.year() - 1;
}

QString ReversedPeriodRefusal(const QDate& from, const QDate& to) {
  if (from.isValid() && to.isValid() && to < from) return QStringLiteral("Intervallo periodo errato");
  return QString();
}

}  // namespace crv
