#include "taxforms/engine/run_file_reads.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "taxforms/engine/quadro_host.h"

namespace crv {
namespace {

// What a run waits for a file before the host shows that it waits: long
// enough that a file that answers is never shown, short enough that the
// window does not seem stuck.
constexpr int kQuietWaitMs = 100;

}  // namespace

// An open file, closed when the last of the run and the threads reading it
// lets go: a thread left behind by an operator who gave up still holds it.
class OpenDescriptor {
 public:
  explicit OpenDescriptor(int fd) : fd_(fd) {}
  ~OpenDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

namespace {

struct Opening {
  std::shared_ptr<OpenDescriptor> file;
  FileRead outcome = FileRead::Unreadable;
  qint64 size = 0;
};

Opening OpenForReading(const QByteArray& path) {
  Opening o;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    o.outcome = errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    return o;
  }
  o.file = std::make_shared<OpenDescriptor>(fd);
  struct stat info {};
  // Records are read by their place: a pipe or a device holds none.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return o;
  o.size = info.st_size;
  o.outcome = FileRead::Done;
  return o;
}

// File systems of the machine's own disks and memory, whose files answer
// at once: anything else (a share, a file system of unknown kind) may keep
// a reader waiting.
bool OnOwnDisks(__fsword_t kind) {
  constexpr __fsword_t kLocal[] = {EXT4_SUPER_MAGIC,  XFS_SUPER_MAGIC,       BTRFS_SUPER_MAGIC,  TMPFS_MAGIC,
                                   RAMFS_MAGIC,       OVERLAYFS_SUPER_MAGIC, F2FS_SUPER_MAGIC,   MSDOS_SUPER_MAGIC,
                                   EXFAT_SUPER_MAGIC, REISERFS_SUPER_MAGIC,  ISOFS_SUPER_MAGIC,  SQUASHFS_MAGIC,
                                   0x2fc12fc1 /* zfs */, 0x7366746e /* ntfs3 */, 0xca451a4e /* bcachefs */};
  for (__fsword_t local : kLocal)
    if (kind == local) return true;
  return false;
}

enum class FolderKind { OwnDisks, MayWait, Missing };

FolderKind KindOfFolder(const QByteArray& folder) {
  struct statfs info {};
  if (::statfs(folder.constData(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FolderKind::Missing : FolderKind::MayWait;
  return OnOwnDisks(info.f_type) ? FolderKind::OwnDisks : FolderKind::MayWait;
}

struct PieceRead {
  QByteArray bytes;
  bool ok = false;
};

PieceRead ReadPiece(const OpenDescriptor& file, qint64 at, qint64 size) {
  PieceRead r;
  r.bytes.resize(size);
  qint64 got = 0;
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

// The work done on a thread of its own, the run waiting for it: false when
// the operator gave up (the thread then finishes alone and drops what it
// got).
template <typename Result, typename Work>
bool OffThread(const QString& path, QuadroHost& host, Work work, Result* out) {
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    Result result;
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, work = std::move(work)]() mutable {
    Result result = work();
    const std::lock_guard<std::mutex> lock(shared->m);
    shared->result = std::move(result);
    shared->done = true;
    shared->cv.notify_all();
  }).detach();
  const auto finished = [shared](int ms) {
    std::unique_lock<std::mutex> lock(shared->m);
    return shared->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return shared->done; });
  };
  if (!finished(kQuietWaitMs) && !host.WaitForFile(path, finished)) return false;
  const std::lock_guard<std::mutex> lock(shared->m);
  *out = std::move(shared->result);
  return true;
}

}  // namespace

void RunFileReads::Forget() {
  files_.clear();
  keptBytes_ = 0;
}

// Whether the folder's files may keep a reader waiting, told once: telling
// it may itself wait on a share that does not answer (nullopt when the
// operator gave up).
std::optional<bool> RunFileReads::MayWait(const QString& folder, QuadroHost& host) {
  if (auto it = mayWait_.find(folder); it != mayWait_.end()) return it->second;
  FolderKind kind = FolderKind::MayWait;
  const QByteArray name = QFile::encodeName(folder);
  if (!OffThread(folder, host, [name] { return KindOfFolder(name); }, &kind)) return std::nullopt;
  // A folder not there holds no file to wait for; it is looked at again
  // once made.
  if (kind == FolderKind::Missing) return false;
  return mayWait_[folder] = kind == FolderKind::MayWait;
}

RunFileReads::Held* RunFileReads::Open(const QString& path, QuadroHost& host) {
  if (auto it = files_.find(path); it != files_.end()) return it->second.get();
  auto held = std::make_unique<Held>();
  const QByteArray name = QFile::encodeName(path);
  const std::optional<bool> mayWait = MayWait(QFileInfo(path).path(), host);
  // On the machine's own disks only a file that is not one of data (a
  // pipe) may keep its reader waiting.
  struct stat info {};
  const bool here = mayWait && !*mayWait;
  const bool missing = here && ::stat(name.constData(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
  held->mayWait = !here || (!missing && !S_ISREG(info.st_mode));
  Opening opened;
  if (!mayWait) {
    opened.outcome = FileRead::GivenUp;
  } else if (missing) {
    opened.outcome = FileRead::Missing;
  } else if (!held->mayWait) {
    opened = OpenForReading(name);
  } else if (!OffThread(path, host, [name] { return OpenForReading(name); }, &opened)) {
    opened.outcome = FileRead::GivenUp;
  }
  held->outcome = opened.outcome;
  held->size = opened.size;
  if (held->outcome == FileRead::Done) held->file = std::move(opened.file);
  return files_.emplace(path, std::move(held)).first->second.get();
}

FileRead RunFileReads::Size(const QString& path, QuadroHost& host, qint64* size) {
  const Held* file = Open(path, host);
  *size = file->outcome == FileRead::Done ? file->size : 0;
  return file->outcome;
}

// Pieces least lately used go first.
void RunFileReads::MakeRoom(qint64 bytes) {
  while (keptBytes_ + bytes > kReadBytesKept) {
    Held* oldestFile = nullptr;
    std::map<qint64, Held::Kept>::iterator oldest;
    for (auto& [path, file] : files_)
      for (auto it = file->pieces.begin(); it != file->pieces.end(); ++it)
        if (!oldestFile || it->second.lastUse < oldest->second.lastUse) {
          oldestFile = file.get();
          oldest = it;
        }
    if (!oldestFile) return;
    keptBytes_ -= oldest->second.bytes.size();
    oldestFile->pieces.erase(oldest);
  }
}

const QByteArray* RunFileReads::Piece(const QString& path, Held& file, qint64 index, QuadroHost& host) {
  if (auto it = file.pieces.find(index); it != file.pieces.end()) {
    it->second.lastUse = ++uses_;
    return &it->second.bytes;
  }
  const qint64 at = index * kPieceBytes;
  const qint64 size = qMin(kPieceBytes, file.size - at);
  PieceRead read;
  std::shared_ptr<OpenDescriptor> descriptor = file.file;
  if (!file.mayWait) {
    read = ReadPiece(*descriptor, at, size);
  } else if (!OffThread(path, host, [descriptor, at, size] { return ReadPiece(*descriptor, at, size); }, &read)) {
    file.outcome = FileRead::GivenUp;
    return nullptr;
  }
  if (!read.ok) {
    file.outcome = FileRead::Unreadable;
    return nullptr;
  }
  MakeRoom(read.bytes.size());
  keptBytes_ += read.bytes.size();
  Held::Kept& kept = file.pieces[index];
  kept.bytes = std::move(read.bytes);
  kept.lastUse = ++uses_;
  return &kept.bytes;
}

FileRead RunFileReads::Read(const QString& path, qint64 at, qint64 size, QuadroHost& host, QByteArray* out) {
  out->clear();
  Held* file = Open(path, host);
  if (file->outcome != FileRead::Done) return file->outcome;
  const qint64 end = qMin(at + size, file->size);
  for (qint64 from = at; from < end;) {
    const qint64 index = from / kPieceBytes;
    const QByteArray* piece = Piece(path, *file, index, host);
    if (!piece) {
      out->clear();
      return file->outcome;
    }
    const qint64 offset = from - index * kPieceBytes;
    const qint64 take = qMin(end - from, qint64(piece->size()) - offset);
    if (take <= 0) break;  // the file was shorter than it said
    out->append(piece->constData() + offset, take);
    from += take;
  }
  return FileRead::Done;
}

}  // namespace crv
