/*
 * Opens data files, reads them by position and judges which may keep a reader waiting, through
 * blocking POSIX calls. OpenForReading yields the descriptor that ReadPiece then reads. The
 * functions share no other state, and a failed system call shows in the returned value.
 */
#include "taxforms/engine/slow_file_io.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace crv {
namespace {

bool OnOwnDisks(__fsword_t kind) {
  constexpr __fsword_t kLocal[] = {EXT4_SUPER_MAGIC,  XFS_SUPER_MAGIC,       BTRFS_SUPER_MAGIC,  TMPFS_MAGIC,
                                   RAMFS_MAGIC,       OVERLAYFS_SUPER_MAGIC, F2FS_SUPER_MAGIC,   MSDOS_SUPER_MAGIC,
                                   EXFAT_SUPER_MAGIC, REISERFS_SUPER_MAGIC,  ISOFS_SUPER_MAGIC,  SQUASHFS_MAGIC,
                                   0x2fc12fc1 /* zfs */, 0x7366746e /* ntfs3 */, 0xca451a4e /* bcachefs */};
  for (__fsword_t local : kLocal)
    if (kind == local) return true;
  return false;
}

}  // namespace

OpenDescriptor::~OpenDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

Opening OpenForReading(const QByteArray& path) {
  Opening o;
  // Opening a pipe blocks here until a writer opens it.
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    o.outcome = errno == ENOENT || errno == ENOTDIR ? Opened::Missing : Opened::Unreadable;
    return o;
  }
  o.file = std::make_shared<OpenDescriptor>(fd);
  struct stat info {};
  // The outcome is still Unreadable here, although file is set.
  if (::fstat(fd, &info) != 0) return o;
  // Records are read by their place: a pipe or a device holds none.
  o.plain = S_ISREG(info.st_mode);
  o.size = o.plain ? info.st_size : 0;
  o.outcome = Opened::Done;
  return o;
}

PieceRead ReadPiece(const OpenDescriptor& file, qint64 at, qint64 size) {
  PieceRead r;
  r.bytes.resize(size);
  qint64 got = 0;
  // pread may return less than asked: 100 bytes from 950 of a 1000-byte file give 50, then 0, so
  // ok with 50 bytes.
  while (got < size) {
    const ssize_t n = ::pread(file.Fd(), r.bytes.data() + got, size_t(size - got), off_t(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return r;
    if (n == 0) break;
    got += n;
  }
  r.bytes.resize(got);
  r.ok = true;
  return r;
}

FolderKind KindOfFolder(const QByteArray& folder) {
  struct statfs info {};
  // Failures other than a missing path count as MayWait, the cautious answer.
  if (::statfs(folder.constData(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FolderKind::Missing : FolderKind::MayWait;
  return OnOwnDisks(info.f_type) ? FolderKind::OwnDisks : FolderKind::MayWait;
}

bool IsWaitingKindOfFile(const QByteArray& path) {
  struct stat info {};
  // stat follows links, so a link to a pipe counts; a failed lookup gives false.
  return ::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace crv
