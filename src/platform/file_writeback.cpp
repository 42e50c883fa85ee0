/*
 * Opens a file or folder by its path just long enough to have the system start writing it out, or
 * to wait until it is written.
 */
#include "platform/file_writeback.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace crv {

void StartWriteback(const QString& path) {
#ifdef Q_OS_LINUX
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  ::close(fd);
#else
  (void)path;
#endif
}

bool WriteToDisk(const QString& path) {
  QFile file(path);
  // Reading access is enough: fsync writes the file's changed pages whichever descriptor changed
  // them.
  return file.open(QIODevice::ReadOnly) && SyncToDisk(file);
}

bool SyncToDisk(QFile& file) {
#ifdef Q_OS_UNIX
  return ::fsync(file.handle()) == 0;
#else
  return file.flush();
#endif
}

bool SyncFolderOf(const QString& path) {
#ifdef Q_OS_UNIX
  // A file's name is an entry of its folder, so the folder itself is opened and synced.
  const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
#else
  (void)path;
  return true;
#endif
}

}  // namespace crv
