/*
 * Removes a company in steps that can be taken back until its row is deleted, and separately flags
 * a subject of the common registry. RemoveCompany leaves the deletion of the row to the caller's
 * deleteRow and touches the files before and after it.
 */
#include "registry/engine/companies_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

namespace {

// A free name beside the database for the time between the rename and the
// deletion.
QString AsideName(const QString& database) {
  // Tries .ELIMINATO, then .ELIMINATO1, .ELIMINATO2 and so on, so a file left by an earlier
  // removal is not taken over.
  for (int n = 0;; ++n) {
    const QString candidate = database + QStringLiteral(".ELIMINATO") + (n ? QString::number(n) : QString());
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

}  // namespace

CompanyRemoval RemoveCompany(const CompanyFiles& files, const std::function<Outcome()>& deleteRow,
                             const FileRename& renameFile) {
  const FileRename rename =
      renameFile ? renameFile : [](const QString& from, const QString& to) { return QFile::rename(from, to); };
  CompanyRemoval result;
  result.databaseFound = QFileInfo::exists(files.database);
  if (!result.databaseFound) {
    result.outcome = deleteRow();
    return result;
  }
  const QString aside = AsideName(files.database);
  if (!rename(files.database, aside)) {
    result.outcome = Outcome::Failure(QString::fromUtf8(kCompanyRemovalFailed));
    return result;
  }
  const Outcome rowDeleted = deleteRow();
  if (!rowDeleted) {
    // If the name cannot be given back either, the message says where the database now lies, since
    // the row still exists.
    if (!rename(aside, files.database))
      result.outcome = Outcome::Failure(QString::fromUtf8(kCompanyRemovalFailed) +
                                        QStringLiteral("\rIl database della ditta è rimasto in ") + aside);
    else
      result.outcome = rowDeleted;
    return result;
  }
  // The row is gone for good: what is left of the files is only tidied up.
  QFile::remove(aside);
  // rmdir removes only an empty folder, so remaining files, the renamed database included, set
  // folderLeft without turning the outcome into a failure.
  if (QFileInfo::exists(files.folder)) result.folderLeft = !QDir().rmdir(files.folder);
  return result;
}

Outcome MarkRegistrySubjectKept(TMAdoConnection& registry, const QString& registryCode) {
  NestedTransaction tx(registry);
  if (!tx.Began()) return tx.BeginFailure();
  if (!registry.Execute(QStringLiteral("UPDATE ANADITTE SET OKCONT = 'X', OKCLIENTE = 'X' WHERE COD = ?"),
                        {registryCode}))
    return Outcome::Failure(registry.LastError());
  return tx.Commit();
}

}  // namespace crv
