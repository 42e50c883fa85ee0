/*
 * Derives a date's year text, two-digit month and fiscal-year flag from the year's bounds, which
 * the company versions take from the context.
 */
#include "ledger/engine/dated_columns.h"

#include "books/company_context.h"
#include "common/dates.h"

namespace crv {

namespace {

// A month's two digits, written directly: every header and line carries one.
QString DatedMonthDigits(int n) {
  // 7 gives "07"; the arithmetic suits 0 to 99.
  const QChar digits[] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
  return QString(digits, 2);
}

}  // namespace

DatedColumns DatedColumnsOf(const QDate& date, const QDate& yearStart, const QDate& yearEnd) {
  DatedColumns c;
  // An invalid date returns the columns as initialised.
  if (!date.isValid()) return c;
  c.ANNO = YearStr(date);
  c.MESE = DatedMonthDigits(date.month());
  // Both bounds belong to the year.
  c.OKFISC = date >= yearStart && date <= yearEnd;
  return c;
}

DatedColumns DatedColumnsOf(const CompanyContext& company, const QDate& date) {
  return DatedColumnsOf(date, company.YearStart(), company.YearEnd());
}

bool InFiscalYear(const CompanyContext& company, const QDate& date) { return DatedColumnsOf(company, date).OKFISC; }

}  // namespace crv
