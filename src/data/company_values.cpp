/*
 * Holds the open company's shared values; texts start empty and the accounting type zero.
 */
#include "data/company_values.h"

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

}  // namespace crv
