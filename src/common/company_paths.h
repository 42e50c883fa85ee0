#pragma once
#include <QString>

namespace crv {

// Where a company's files are: DataFolder/QV-<code>/KV-<code>.MDB.
QString GetCompanyFolder(const QString& companyCode);
QString GetCompanyDatabasePath(const QString& companyCode);
QString GetCompanyDatabaseName(const QString& companyCode);
// The empty company database copied by an installation.
QString EmptyCompanyTemplatePath();

}  // namespace crv
