#include "platform/held_file.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crv {

namespace {

// Opens and locks path; -1 when held elsewhere or not creatable. The lock is
// taken on whatever inode the name points to at open time; when the name was
// removed or replaced meanwhile (the holder released it and deleted the
// file), the lock is on a dead inode and the open is repeated.
int OpenLocked(const QByteArray& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return -1;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

}  // namespace

HeldFile::~HeldFile() { Close(); }

HeldFile::HeldFile(HeldFile&& other) noexcept : fd_(other.fd_), path_(other.path_) {
  other.fd_ = -1;
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = other.path_;
    other.fd_ = -1;
  }
  return *this;
}

bool HeldFile::Open(const QString& path) {
  Close();
  int fd = OpenLocked(QFile::encodeName(path));
  if (fd < 0) return false;
  // Truncate only once it is ours: the file is created or emptied.
  if (::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void HeldFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void HeldFile::CloseAndRemove() {
  if (fd_ >= 0) ::unlink(QFile::encodeName(path_).constData());
  Close();
}

bool RemoveUnheldFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) return errno == ENOENT;
  int fd = OpenLocked(name);
  if (fd < 0) return false;
  bool removed = ::unlink(name.constData()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace crv
