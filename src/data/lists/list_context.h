#pragma once
#include <QDate>
#include <QString>

#include "common/clock.h"

namespace crv {

// Company and operator values the list engine reads while it expands
// definitions and builds queries. OpenCompany and the log-in fill the
// process-wide copy; tests set their own.
struct ListCompanyValues {
  int fiscalYear = 0;
  QDate fiscalStart;             // first day of the fiscal year
  QDate fiscalEnd;               // last day of the fiscal year
  QString baseCurrency;          // MONETABASE of the accounting parameters
  double exchangeRate = 0.0;     // CAMBIO of the accounting parameters
  QString warehouseCode = QStringLiteral("0000");
  QString operatorCode;          // names the operator's folder of list files
  QString operatorGroup;         // empty when the operator belongs to no group
  QString companyListName = QStringLiteral("DITTE");
  QDate today;                   // null: the system date

  QDate Today() const { return today.isValid() ? today : crv::Today(); }
  // Calendar year when no company has been opened.
  int FiscalYear() const { return fiscalYear > 0 ? fiscalYear : Today().year(); }
  QDate FiscalStart() const { return fiscalStart.isValid() ? fiscalStart : QDate(FiscalYear(), 1, 1); }
  QDate FiscalEnd() const { return fiscalEnd.isValid() ? fiscalEnd : QDate(FiscalYear(), 12, 31); }
};

ListCompanyValues& CurrentListCompanyValues();

}  // namespace crv
