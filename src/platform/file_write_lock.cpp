#include "platform/file_write_lock.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sleeper.h"

namespace crv {

FileWriteLock::FileWriteLock(int fd, int waitMs) : fd_(fd) {
  if (fd_ < 0) return;
  // Writers hold it for one write: short pauses, growing a little.
  int waited = 0;
  for (int pause = 1;; pause = pause < 8 ? pause * 2 : pause) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (waited >= waitMs) return;
    PauseMs(pause);
    waited += pause;
  }
}

FileWriteLock::~FileWriteLock() {
  if (held_) ::flock(fd_, LOCK_UN);
}

bool IsNamedFile(int fd, const QString& path) {
  struct stat open {}, named {};
  return fd >= 0 && ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool RenameNoReplace(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;  // EEXIST above all
#endif
  // A file system without that rename: a second name, which link never
  // gives over an existing file, then the first name goes. A first name
  // that cannot go is only a leftover: the file has its name.
  if (::link(source.constData(), target.constData()) != 0) return false;
  ::unlink(source.constData());
  return true;
}

}  // namespace crv
