#pragma once
#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "taxforms/engine/file_wait.h"

namespace crv {

// The pieces of reading a data file that may not answer (on a share that
// is down, or a pipe in place of the file), each of which can be done on a
// thread of its own (OffThread) while the run waits for it.

// An open file, closed when the last of its reader and the threads reading
// it lets go: a thread left behind by an operator who gave up still holds
// it.
class OpenDescriptor {
 public:
  explicit OpenDescriptor(int fd) : fd_(fd) {}
  ~OpenDescriptor();
  OpenDescriptor(const OpenDescriptor&) = delete;
  OpenDescriptor& operator=(const OpenDescriptor&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

enum class Opened { Done, Missing, Unreadable };

struct Opening {
  std::shared_ptr<OpenDescriptor> file;
  Opened outcome = Opened::Unreadable;
  qint64 size = 0;
  bool plain = false;  // a plain file, whose records are read by their place
};

// The file opened to read its records by their place (a pipe or a device
// holds none: not plain).
Opening OpenForReading(const QByteArray& path);

struct PieceRead {
  QByteArray bytes;
  bool ok = false;
};

// size bytes from at, fewer at the file's end.
PieceRead ReadPiece(const OpenDescriptor& file, qint64 at, qint64 size);

enum class FolderKind { OwnDisks, MayWait, Missing };

// A folder of the machine's own disks and memory, whose files answer at
// once; anything else (a share, a file system of unknown kind) may keep a
// reader waiting.
FolderKind KindOfFolder(const QByteArray& folder);

// A file on the machine's own disks that may keep a reader waiting all the
// same: one that is there and is no plain file (a pipe).
bool IsWaitingKindOfFile(const QByteArray& path);

// The work done on a thread of its own, the run waiting for it, through
// wait once kQuietWaitMs have passed: false when the operator gave up (the
// thread then finishes alone and drops what it got). The answer comes
// back through a future, whose ready state is an atomic the thread
// sanitizer follows (a timed wait on a condition variable goes through a
// call it does not see).
template <typename Result, typename Work>
bool OffThread(const QString& path, const FileWait& wait, Work work, Result* out) {
  std::promise<Result> promise;
  auto answer = std::make_shared<std::future<Result>>(promise.get_future());
  std::thread([promise = std::move(promise), work = std::move(work)]() mutable { promise.set_value(work()); })
      .detach();
  const std::function<bool(int)> finished = [answer](int ms) {
    return answer->wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
  };
  if (!finished(kQuietWaitMs) && !wait(path, finished, FileWaitCause::NotAnswering)) return false;
  *out = answer->get();
  return true;
}

}  // namespace crv
