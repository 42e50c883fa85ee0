#include "platform/file_write_lock.h"

#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>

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

}  // namespace crv
