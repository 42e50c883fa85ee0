#pragma once
#include <QString>

namespace crv {

// Where a company's files are: DataFolder/QV-<code>/KV-<code>.MDB.
QString GetCompanyFolder(const QString& companyCode);
QString GetCompanyDatabasePath(const QString& companyCode);
QString GetCompanyDatabaseName(const QString& companyCode);
// A code DITTE.COD can hold: one to four letters or digits. Nothing else
// may build a company's path (a code read from a file must never reach
// outside the data folder).
bool IsValidCompanyCode(const QString& companyCode);
// The empty company database copied by an installation.
QString EmptyCompanyTemplatePath();

}  // namespace crv
