/*
 * Adds up one credit column over the matching forms, opening the tax-return database first and
 * closing it at the end. The shorter overload passes the open company's code.
 */
#include "books/f24_credit.h"

#include "books/company_values.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "books/fiscal_database.h"

namespace crv {

Currency SumF24Credit6099(const QString& companyCode, const QString& year, const QDate& from, const QDate& to) {
  Currency total = Currency::FromUnits(-1);
  if (OpenFiscalDatabase()) {
    const QString fiscalCompany = FindFiscalCompany(companyCode);
    if (!fiscalCompany.isEmpty()) {
      // From here on the result is a sum: no matching row gives 0, distinct from the -1 above.
      total = Currency();
      QList<QVariantList> rows;
      DataControl->DBFiscali.Select(
          QStringLiteral("SELECT CRE6099 FROM ARCF24 WHERE DATSCAD >= ? AND DATSCAD <= ? AND CODDITTA = ? "
                         "AND ANNO6099 = ? AND (NOPAG = '' OR NOPAG IS NULL)"),
          {from, to, fiscalCompany, year}, &rows);
      for (const QVariantList& row : rows) total += Currency::FromDouble(row.value(0).toDouble());
    }
  }
  // This also closes a connection that was already open before the call.
  CloseFiscalDatabase();
  return total;
}

Currency SumF24Credit6099(const QString& year, const QDate& from, const QDate& to) {
  return SumF24Credit6099(CurrentCompanyCode, year, from, to);
}

}  // namespace crv
