/*
 * Sizes, lists and deletes files. DeleteFilesByMask splits its argument into folder and mask and
 * has FindFiles collect all the paths before the first deletion.
 */
#include "common/file_routines.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace crv {
namespace {

bool MatchesMask(const QString& name, const QString& mask) {
  if (mask.isEmpty() || mask == "*" || mask == "*.*") return true;
  // The last compiled mask is kept per thread, since FindFiles tests one mask against many names.
  static thread_local QString lastMask;
  static thread_local QRegularExpression re;
  if (mask != lastMask) {
    re = QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                            QRegularExpression::CaseInsensitiveOption);
    lastMask = mask;
  }
  return re.match(name).hasMatch();
}

}  // namespace

qint64 FileSizeByName(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  return f.size();
}

void FindFiles(const QString& folder, const QString& mask, QDir::Filters filters, QStringList& list,
               bool recurse) {
  QDir dir(folder);
  // Recursion needs the subfolders listed even when the caller's filters ask for files only.
  const QFileInfoList entries = dir.entryInfoList(filters | QDir::NoDotAndDotDot | (recurse ? QDir::Dirs : QDir::Filters()),
                                                  QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& e : entries) {
    if (e.fileName().startsWith('.')) continue;
    const QString path = folder + '/' + e.fileName();
    // Links to folders are not entered, so a link back to a parent cannot cause endless recursion.
    if (recurse && e.isDir() && !e.isSymLink()) {
      FindFiles(path, mask, filters, list, true);
      continue;
    }
    if (e.isDir() && !(filters & QDir::Dirs)) continue;
    if (MatchesMask(e.fileName(), mask)) list.append(path);
  }
}

bool DeleteFilesByMask(const QString& pathWithMask) {
  const QFileInfo info(pathWithMask);
  QStringList files;
  // A path ending in "/" has an empty mask, which MatchesMask takes as matching every name.
  FindFiles(info.path(), info.fileName(), QDir::Files | QDir::Hidden | QDir::System, files, false);
  bool ok = true;
  for (const QString& f : files)
    if (!QFile::remove(f)) ok = false;
  return ok;
}

}  // namespace crv
