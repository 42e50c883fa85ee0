#pragma once
// The fiscal years of the company in context, by its closing month
// (common/periods.h).
#include "books/company_context.h"
#include "common/periods.h"

namespace crv {

inline FiscalYearPeriod YearBounds(const CompanyContext& company, int year) {
  return FiscalYearBounds(year, company.Paracon().MESECHIUSURA);
}
inline FiscalYearPeriod CurrentYearBounds(const CompanyContext& company) {
  return YearBounds(company, company.FiscalYear());
}
// The current year is saved (PARACON.OKSAVEFISC) and holds the date: no
// posting may change it any more.
inline bool SavedYearHolds(const CompanyContext& company, const QDate& date) {
  return company.Paracon().OKSAVEFISC && CurrentYearBounds(company).Holds(date);
}
inline int YearHolding(const CompanyContext& company, const QDate& date) {
  return FiscalYearOf(date, company.Paracon().MESECHIUSURA);
}

}  // namespace crv
