/*
 * Turns stored paths into native ones and matches them to the spelling on disk. ResolvePath
 * converts the separators, then walks the parts, asking FindInFolder for each within the folder
 * reached so far. PathExistsNoCase tests the path this yields.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace crv {

QString NativePath(const QString& stored) {
  QString p = stored;
  p.replace('\\', '/');
  return p;
}

QString FindInFolder(const QString& folder, const QString& name) {
  if (name.isEmpty()) return {};
  auto join = [&](const QString& entry) {
    if (folder.isEmpty()) return entry;
    return folder.endsWith('/') ? folder + entry : folder + '/' + entry;
  };
  if (QFileInfo::exists(join(name))) return join(name);
  QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return join(e);
  return {};
}

QString ResolvePath(const QString& path) {
  const QString p = NativePath(path);
  // A path that exists as spelled needs no folder listing.
  if (p.isEmpty() || QFileInfo::exists(p)) return p;
  const bool absolute = p.startsWith('/');
  const QStringList parts = p.split('/', Qt::SkipEmptyParts);
  QString current = absolute ? QStringLiteral("/") : QString();
  bool resolving = true;
  for (const QString& part : parts) {
    QString next;
    if (resolving && part != "." && part != "..") next = FindInFolder(current, part);
    if (next.isEmpty()) {
      // Below a missing part nothing can be found, so the remaining parts are joined as spelled.
      // "." and ".." are also joined unchanged, but do not end the search.
      if (part != "." && part != "..") resolving = false;
      next = current.isEmpty() ? part : (current.endsWith('/') ? current + part : current + '/' + part);
    }
    current = next;
  }
  // Splitting dropped a closing slash, so it is put back.
  if (p.endsWith('/') && !current.endsWith('/')) current += '/';
  return current;
}

bool PathExistsNoCase(const QString& path) { return QFileInfo::exists(ResolvePath(path)); }

}  // namespace crv
