#pragma once
#include <QString>

namespace crv {

// Reads the company's DITTE row into CurrentCompanyName,
// CompanyRegistryName, CompanyAccountingType and StandardArchiveCompany,
// and empties the tax-form values (MOD740 ...) of the previous company.
// False with "Codice ditta inesistente" when there is no row, with "Errore
// di accesso al file ditte" when DITTE cannot be read.
bool LoadCompanyRecord(const QString& companyCode);

// Loads InfoCurrentDitta from the company's DITTE row; false (snapshot
// emptied) when there is none.
bool LoadCompanySnapshot(const QString& companyCode);

}  // namespace crv
