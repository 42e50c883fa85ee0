/*
 * Finds names in any letter case through a map, kept for each folder, from lower-case names to
 * stored ones. An exact spelling is answered from the disk without the map. Otherwise the folder's
 * modification time decides whether the kept names still hold or are listed again. One mutex
 * covers the maps during both listing and lookup.
 */
#include "platform/folder_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

#include <ctime>

#include "platform/paths.h"

namespace crv {
namespace {

struct FolderNames {
  timespec changed{};
  QHash<QString, QString> byLowerName;
};

QMutex namesMutex;

QHash<QString, FolderNames>& Folders() {
  static QHash<QString, FolderNames> folders;
  return folders;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

QString Joined(const QString& folder, const QString& entry) {
  if (folder.isEmpty()) return entry;
  return folder.endsWith(QLatin1Char('/')) ? folder + entry : folder + QLatin1Char('/') + entry;
}

}  // namespace

QString FindInModelFolder(const QString& folder, const QString& name) {
  if (name.isEmpty()) return {};
  if (QFileInfo::exists(Joined(folder, name))) return Joined(folder, name);
  struct stat info {};
  const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
  // The time is taken before the listing, so a change made during it shows as a newer time at the
  // next lookup.
  if (::stat(QFile::encodeName(dir).constData(), &info) != 0) return {};
  QMutexLocker lock(&namesMutex);
  FolderNames& names = Folders()[dir];
  if (!SameTime(names.changed, info.st_mtim) || names.byLowerName.isEmpty()) {
    names.byLowerName.clear();
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Names that differ only in case share one key, and the one listed last stays.
    for (const QString& e : entries) names.byLowerName.insert(e.toLower(), e);
    // A folder changed in the last tenth of a second may change again within
    // the same tick of the file system's clock (a few milliseconds), unseen:
    // it is listed again next time.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The nanosecond part may be negative: 12.00 against 11.95 gives 1 - 0.95 = 0.05, not settled.
    const double age = double(now.tv_sec - info.st_mtim.tv_sec) + double(now.tv_nsec - info.st_mtim.tv_nsec) / 1e9;
    const bool settled = age > 0.1;
    names.changed = settled ? info.st_mtim : timespec{};
  }
  const QString found = names.byLowerName.value(name.toLower());
  return found.isEmpty() ? QString() : Joined(folder, found);
}

}  // namespace crv
