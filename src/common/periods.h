#pragma once
// Periods of dates. Which dates a fiscal year holds: a company closes its
// books at the end of one month of the year (PARACON.MESECHIUSURA, 12 for
// the calendar year); fiscal year N starts the day after the closing month
// of year N ends, when that month is before December, so a company closing
// in June keeps fiscal year 2011 from 01/07/2011 to 30/06/2012. Every
// comparison of a date with a fiscal year goes through here (for the
// company in context: books/company_years.h), never through the date's
// calendar year.
#include <QDate>
#include <QString>

namespace crv {

struct FiscalYearPeriod {
  int year = 0;
  QDate first, last;

  bool Holds(const QDate& date) const { return date.isValid() && date >= first && date <= last; }
  // "dal 01/07/2011 al 30/06/2012", for the messages that name the bounds.
  QString Text() const;
  // The end a report proposes for a period starting on the first day: the
  // day given when the year holds it, otherwise the last day of the year
  // (a year not yet begun, or one left open after its end).
  QDate ProposedEnd(const QDate& today) const { return Holds(today) ? today : last; }
};

// Fiscal year `year` of a company closing in `closingMonth` (1-12; a month
// outside that range is taken as December).
FiscalYearPeriod FiscalYearBounds(int year, int closingMonth);
// The fiscal year that holds the date (0 for the empty date).
int FiscalYearOf(const QDate& date, int closingMonth);

// "Intervallo periodo errato" when both dates are set and the period ends
// before it starts; empty otherwise.
QString ReversedPeriodRefusal(const QDate& from, const QDate& to);

}  // namespace crv
