#include "platform/held_file.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crv {

namespace {

// The whole file, locked through the open file description: the lock goes
// with the descriptor (and its process), never with another descriptor
// this process closes, and conflicts with every other description.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

bool SameFile(int fd, const QByteArray& name) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Opens and locks path; -1 when held elsewhere or not creatable. The lock is
// taken on whatever inode the name points to at open time; when the name was
// removed or replaced meanwhile (the holder released it and deleted the
// file), the lock is on a dead inode and the open is repeated.
int OpenLocked(const QByteArray& name) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      ::close(fd);
      return -1;
    }
    if (SameFile(fd, name)) return fd;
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
  // Only the file held goes: one put in its place belongs to somebody else.
  if (fd_ >= 0 && SameFile(fd_, QFile::encodeName(path_))) ::unlink(QFile::encodeName(path_).constData());
  Close();
}

quint64 HeldFile::Inode() const {
  struct stat st {};
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? quint64(st.st_ino) : 0;
}

bool HeldFile::StillAtPath() const { return fd_ >= 0 && SameFile(fd_, QFile::encodeName(path_)); }

bool HeldFile::TakePathBack() {
  if (fd_ < 0) return false;
  if (StillAtPath()) return true;
  int fd = OpenLocked(QFile::encodeName(path_));
  if (fd < 0) return false;
  if (::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  ::close(fd_);
  fd_ = fd;
  return true;
}

bool HeldFile::Write(const QByteArray& content) {
  if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) return false;
  return ::pwrite(fd_, content.constData(), size_t(content.size()), 0) == content.size();
}

FileLook LookAtFile(const QString& path) {
  FileLook look;
  int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    look.state = errno == ENOENT ? FileLook::Missing : FileLook::Unreadable;
    return look;
  }
  struct flock lock = WholeFile(F_WRLCK);
  struct stat st {};
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0 || ::fstat(fd, &st) != 0) {
    ::close(fd);
    look.state = FileLook::Unreadable;
    return look;
  }
  look.state = lock.l_type == F_UNLCK ? FileLook::Free : FileLook::Held;
  look.inode = quint64(st.st_ino);
  char buffer[4096];
  const ssize_t read = ::pread(fd, buffer, sizeof buffer, 0);
  if (read > 0) look.content = QByteArray(buffer, read);
  ::close(fd);
  return look;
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
