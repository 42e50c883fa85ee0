#include "taxforms/engine/record_claims.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/file_write_lock.h"

namespace crv {
namespace {

// A lock of the open file description (not of the process: two holders in
// one process exclude each other too) on `length` bytes from `from` (0: to
// the end of any file).
bool LockBytes(int fd, qint64 from, qint64 length) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = off_t(from);
  range.l_len = off_t(length);
  return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

int OpenClaims(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

// Nobody claims anything in the file open at fd: it is removed (while still
// named so: a newcomer who opened it meanwhile finds it gone and opens anew).
void RemoveWhenFree(int fd, const QString& path) {
  if (LockBytes(fd, 0, 0) && IsNamedFile(fd, path)) QFile::remove(path);
}

}  // namespace

RecordClaims::RecordClaims(QString dataPath) : path_(PathFor(dataPath)) {}

RecordClaims::~RecordClaims() {
  if (fd_ < 0) return;
  RemoveWhenFree(fd_, path_);
  ::close(fd_);
}

QString RecordClaims::PathFor(const QString& dataPath) {
  const QFileInfo data(dataPath);
  return data.absolutePath() + QStringLiteral("/.") + data.fileName() + QStringLiteral(".claims");
}

bool RecordClaims::Claim(qint64 n) {
  // A file removed by its last holder between this open and this lock is
  // opened anew; it can only be removed while this holder claims nothing
  // in it.
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (fd_ < 0 && (fd_ = OpenClaims(path_)) < 0) return true;
    if (!LockBytes(fd_, n - 1, 1)) return errno != EAGAIN && errno != EACCES;
    if (IsNamedFile(fd_, path_)) return true;
    ::close(fd_);
    fd_ = -1;
  }
  return false;
}

void RecordClaims::RemoveIfFree(const QString& dataPath) {
  const QString path = PathFor(dataPath);
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  RemoveWhenFree(fd, path);
  ::close(fd);
}

}  // namespace crv
