/*
 * Builds the paths of company files from DataFolder and the company's code. The builders take the
 * code as given, so one from outside has to pass IsValidCompanyCode first.
 */
#include "common/company_paths.h"

#include <QDir>

#include "common/folders.h"

namespace crv {

QString GetCompanyFolder(const QString& companyCode) {
  return QDir(DataFolder).filePath(QStringLiteral("QV-") + companyCode);
}

QString GetCompanyDatabaseName(const QString& companyCode) {
  return QStringLiteral("KV-") + companyCode + DatabaseFileExt();
}

QString GetCompanyDatabasePath(const QString& companyCode) {
  return QDir(GetCompanyFolder(companyCode)).filePath(GetCompanyDatabaseName(companyCode));
}

bool IsValidCompanyCode(const QString& companyCode) {
  if (companyCode.isEmpty() || companyCode.size() > 4) return false;
  // isLetterOrNumber alone also takes accented letters; the limit of 128 keeps to ASCII, so "A1"
  // passes and "È1" does not.
  for (const QChar c : companyCode)
    if (!(c.unicode() < 128 && c.isLetterOrNumber())) return false;
  return true;
}

QString EmptyCompanyTemplatePath() {
  return QDir(DataFolder).filePath(QStringLiteral("KV-VUOTO") + DatabaseFileExt());
}

}  // namespace crv
