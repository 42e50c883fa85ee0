#include "platform/file_writeback.h"

#include <QFile>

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
  if (!file.open(QIODevice::ReadOnly)) return false;
#ifdef Q_OS_UNIX
  return ::fdatasync(file.handle()) == 0;
#else
  return true;
#endif
}

}  // namespace crv
