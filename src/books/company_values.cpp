/*
 * Defines the process-wide values of the open company, which start empty, zero or false until
 * other code assigns them.
 */
#include "books/company_values.h"

#include "data/record_snapshot.h"

namespace crv {

QString CurrentYearText;
int CompanyAccountingType = 0;
QString CompanyRegistryName;
QString CompanyAddress;
QString CompanyPostcode;
QString CompanyTown;
QString CompanyProvince;
QString CompanyVatNumber;
QString CompanyTaxCode;
bool CompanyChoiceActive = false;

QString CompanyFolder;
QString CompanyDatabasePath;
QString CurrentWarehouseCode;
QString CurrentCompanyName;
bool StandardArchiveCompany = false;
QDate CompanyOpenDate;
QTime CompanyOpenTime;
bool BrellixLink = false;

TMDataLink& InfoCurrentDitta() {
  // Built at the first call; later calls return the same object.
  static TMDataLink snapshot;
  return snapshot;
}

}  // namespace crv
