#include "platform/folder_beacon.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace crv {

namespace {

int OpenFolder(const QString& folder) {
  return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A folder opens for reading only, so its slots take shared locks; a look
// asks whether an exclusive one could be taken.
struct flock Slots(short type, qint64 slot, qint64 count) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = slot;
  lock.l_len = count;
  return lock;
}

// True when a lock other than fd's own covers the slots; false too when the
// look fails.
bool OthersHold(int fd, qint64 slot, qint64 count) {
  struct flock lock = Slots(F_WRLCK, slot, count);
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

}  // namespace

FolderBeacon::~FolderBeacon() { Release(); }

bool FolderBeacon::Hold(const QString& folder, qint64 slot) {
  Release();
  const int fd = OpenFolder(folder);
  if (fd < 0) return false;
  struct flock lock = Slots(F_RDLCK, slot, 1);
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  slot_ = slot;
  return true;
}

void FolderBeacon::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FolderBeacon::SharedWithOthers() const { return fd_ >= 0 && OthersHold(fd_, slot_, 1); }

bool FolderSlotHeld(const QString& folder, qint64 slot, qint64 count) {
  const int fd = OpenFolder(folder);
  if (fd < 0) return false;
  const bool held = OthersHold(fd, slot, count);
  ::close(fd);
  return held;
}

}  // namespace crv
