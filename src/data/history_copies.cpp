/*
 * Builds the paths of the yearly history copies and puts files in place by copying under a
 * temporary name and then renaming.
 */
#include "data/history_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "common/folders.h"
#include "platform/closed_files.h"

namespace crv {

QString GetHistoryFolder(const QString& year, const QString& companyCode) {
  // The company folder: DataFolder/QV-<company>.
  const QString company = QDir(DataFolder).filePath(QStringLiteral("QV-") + companyCode);
  const QString folder = QDir(company).filePath(QStringLiteral("STO-") + year);
  EnsureFolder(folder);
  return folder;
}

// Asking for the path also creates the folder. Company 00001 and year 2010 give
// QV-00001/STO-2010/KV-00001-STO2010 plus the database extension.
QString GetHistoryDatabasePath(const QString& year, const QString& companyCode) {
  return QDir(GetHistoryFolder(year, companyCode))
      .filePath(QStringLiteral("KV-") + companyCode + QStringLiteral("-STO") + year + DatabaseFileExt());
}

bool CopyFileToFolder(const QString& source, const QString& destination) {
  QDir().mkpath(QFileInfo(destination).absolutePath());
  const QString temp = destination + QStringLiteral(".copy");
  // QFile::copy refuses an existing target, so a leftover from an interrupted copy must go first.
  QFile::remove(temp);
  if (!QFile::copy(source, temp)) return false;
  ShareWithGroup(temp);  // the copy has the source's rights
  // The temporary file lies beside the destination, so the rename stays on one file system.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(destination).constData()) != 0) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

}  // namespace crv
