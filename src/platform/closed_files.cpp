/*
 * Keeps files open to owner and group and closed to others, by the creation mask for new entries
 * and by chown and chmod for existing ones. Share settles one entry; ShareWithGroup feeds it the
 * group of the holding folder, CloseTreeToOthers the group of the root for the whole tree.
 */
#include "platform/closed_files.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace crv {

void ShareNewFilesWithGroupOnly() { umask(S_IRWXO); }

namespace {

constexpr mode_t kFolderMode = S_ISGID | S_IRWXU | S_IRWXG;
constexpr mode_t kFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP;

// Rights and group of one entry; a link's own rights mean nothing.
bool Share(const QString& path, gid_t group) {
  const QByteArray name = QFile::encodeName(path);
  struct stat s {};
  if (::lstat(name.constData(), &s) != 0) return false;
  // chown and chmod follow links, so going on would change the target, which may lie outside the
  // tree.
  if (S_ISLNK(s.st_mode)) return true;
  // The group first: changing it may clear the setgid bit.
  if (s.st_gid != group && ::chown(name.constData(), uid_t(-1), group) != 0) return false;
  mode_t wanted = S_ISDIR(s.st_mode) ? kFolderMode : kFileMode;
  if (!S_ISDIR(s.st_mode) && (s.st_mode & S_IXUSR)) wanted |= S_IXUSR | S_IXGRP;
  // Only the owner or root may chmod, so an entry of another account passes when its bits already
  // match. A file at 0755 wants 0770, one at 0644 wants 0660.
  return (s.st_mode & 07777) == wanted || ::chmod(name.constData(), wanted) == 0;
}

bool GroupOf(const QString& path, gid_t* group) {
  struct stat s {};
  if (::stat(QFile::encodeName(path).constData(), &s) != 0) return false;
  *group = s.st_gid;
  return true;
}

}  // namespace

bool ShareWithGroup(const QString& path) {
  gid_t group = 0;
  const QFileInfo entry(path);
  if (!GroupOf(entry.absolutePath(), &group) && !GroupOf(path, &group)) return false;
  // An account outside the folder's group keeps the file's own group.
  if (!Share(path, group)) return GroupOf(path, &group) && Share(path, group);
  return true;
}

bool CloseTreeToOthers(const QString& root, QString* failed) {
  gid_t group = 0;
  auto share = [&](const QString& path) {
    if (Share(path, group)) return true;
    if (failed) *failed = path;
    return false;
  };
  if (!GroupOf(root, &group)) {
    if (failed) *failed = root;
    return false;
  }
  if (!share(root)) return false;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    // The walk stops at the first failure; entries already changed stay changed.
    if (!share(it.filePath())) return false;
  }
  return true;
}

}  // namespace crv
