#include "taxforms/engine/data_file_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/slow_file_io.h"

namespace crv {
namespace {

// Records read at once, aligned on their records so that scans forwards and
// backwards both read each piece once: about 64 KB from the machine's own
// disks, a megabyte from a file that may keep the run waiting (fewer trips).
qint64 RecordsPerPiece(int recordSize, bool mayWait) {
  const qint64 bytes = mayWait ? (1 << 20) : (64 << 10);
  return qMax<qint64>(1, bytes / qMax(1, recordSize));
}

// The file's guard, shared, as the reader holds it; null (and the failure
// in refusal) when it cannot be had. A commit killed on the file is
// settled first. wait: who waits for another station holding it; in: the
// reader's run holds other files' guards already (it is not kept behind a
// commit waiting for this one).
std::shared_ptr<CommitGuard> SharedGuard(const QString& path, Outcome* refusal, bool in, const FileWait* wait = nullptr) {
  std::vector<CommitGuard> taken;
  const GuardMode mode = in ? GuardMode::Shared : GuardMode::SharedBehindWriters;
  if (Outcome got = TakeGuards({{path, mode}}, kGuardWaitMs, &taken, wait); !got) {
    *refusal = got;
    return nullptr;
  }
  return std::make_shared<CommitGuard>(std::move(taken.front()));
}

// An opening or a piece read, with the guard held for it.
struct GuardedOpening {
  Opening opening;
  std::shared_ptr<CommitGuard> guard;
  Outcome refusal = Outcome::Success();
};

struct GuardedPiece {
  PieceRead read;
  Outcome refusal = Outcome::Success();
};

GuardedOpening OpenGuarded(const QString& path, const QByteArray& name, ReadHold hold, bool in, const FileWait* wait) {
  GuardedOpening g;
  if (hold != ReadHold::None && !(g.guard = SharedGuard(path, &g.refusal, in, wait))) return g;
  g.opening = OpenForReading(name);
  if (hold == ReadHold::EachRead) g.guard.reset();
  return g;
}

GuardedPiece ReadGuarded(const QString& path, const OpenDescriptor& file, qint64 at, qint64 size, ReadHold hold) {
  GuardedPiece g;
  std::shared_ptr<CommitGuard> guard;
  if (hold == ReadHold::EachRead && !(guard = SharedGuard(path, &g.refusal, false))) return g;
  g.read = ReadPiece(file, at, size);
  return g;
}

}  // namespace

QString NotAnsweringText(const QString& path) {
  return QStringLiteral("il file ") + QDir::toNativeSeparators(path) + QStringLiteral(" non risponde");
}

DataFileReader::DataFileReader(QString path, int recordSize, std::shared_ptr<ReadersShared> shared, ReadHold hold)
    : path_(std::move(path)), recordSize_(qMax(1, recordSize)), shared_(std::move(shared)), hold_(hold) {}

void DataFileReader::Refuse(const Outcome& why) {
  Forget();
  refusal_ = why;
  state_ = State::Refused;
}

DataFileReader::~DataFileReader() { Forget(); }

// Whether the folder's files may keep a reader waiting, told once for the
// readers sharing it; false when the operator gave up while it was looked at.
bool DataFileReader::MayWait(const FileWait& wait, bool* mayWait) {
  const QString folder = QFileInfo(path_).path();
  if (shared_)
    if (const auto it = shared_->folderMayWait.find(folder); it != shared_->folderMayWait.end()) {
      *mayWait = it->second;
      return true;
    }
  FolderKind kind = FolderKind::MayWait;
  const QByteArray name = QFile::encodeName(folder);
  if (!OffThread(folder, wait, [name] { return KindOfFolder(name); }, &kind)) return false;
  *mayWait = kind == FolderKind::MayWait;
  // A folder not there holds no file to wait for; it is looked at again
  // once made.
  if (shared_ && kind != FolderKind::Missing) shared_->folderMayWait[folder] = *mayWait;
  return true;
}

bool DataFileReader::Open() {
  if (state_ == State::Open) return true;
  if (state_ != State::Closed || path_.isEmpty()) return false;
  const QString path = path_;
  const QByteArray name = QFile::encodeName(path_);
  const std::shared_ptr<const FileWait> wait = wait_.lock();
  bool mayWait = false;
  if (wait && !MayWait(*wait, &mayWait)) {
    state_ = State::GivenUp;
    return false;
  }
  // On the machine's own disks only a file that is no plain file (a pipe)
  // may keep its reader waiting.
  mayWait = wait && (mayWait || IsWaitingKindOfFile(name));
  const ReadHold hold = hold_;
  const bool in = hold == ReadHold::Run && shared_ && shared_->guardsHeld > 0;
  GuardedOpening opened;
  if (!mayWait) {
    // Another station holding it is waited for here, through the wait.
    opened = OpenGuarded(path, name, hold, in, wait.get());
  } else if (!OffThread(path_, *wait, [path, name, hold, in] { return OpenGuarded(path, name, hold, in, nullptr); },
                        &opened)) {
    state_ = State::GivenUp;
    return false;
  }
  readsMayWait_ = mayWait;
  if (!opened.refusal) {
    Refuse(opened.refusal);
    return false;
  }
  switch (opened.opening.outcome) {
    case Opened::Done:
      if (!opened.opening.plain) {
        Refuse(Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Il file ") + QDir::toNativeSeparators(path_) +
                                                              QStringLiteral(" non è un file di dati")));
        return false;
      }
      state_ = State::Open;
      file_ = std::move(opened.opening.file);
      guard_ = std::move(opened.guard);
      if (guard_ && shared_ && guard_->Held()) {
        ++shared_->guardsHeld;
        guardCounted_ = true;
      }
      size_ = opened.opening.size;
      return true;
    case Opened::Missing: state_ = State::Missing; return false;
    case Opened::Unreadable: state_ = State::Unreadable; return false;
  }
  return false;
}

// A file refused is there all the same: nobody makes it anew over it.
bool DataFileReader::Exists() { return Open() || state_ == State::Refused; }

qint64 DataFileReader::Size() { return Open() ? size_ : 0; }

qint64 DataFileReader::Count() { return Open() ? size_ / recordSize_ : 0; }

QByteArray DataFileReader::Record(qint64 n) {
  if (n < 1 || !Open()) return {};
  const qint64 index = n - 1;
  if (index * recordSize_ >= size_) return {};
  qint64 first = 0;
  const Piece* piece = PieceWith(index, &first);
  return piece ? piece->bytes.mid((index - first) * recordSize_, recordSize_) : QByteArray();
}

// The piece holding record index (from 0), read when no piece kept holds it;
// null when it cannot be read or the operator gave up waiting for it.
const DataFileReader::Piece* DataFileReader::PieceWith(qint64 index, qint64* first) {
  if (auto it = pieces_.upper_bound(index); it != pieces_.begin()) {
    --it;
    const qint64 held = (it->second.bytes.size() + recordSize_ - 1) / recordSize_;
    if (index < it->first + held) {
      it->second.lastUse = ++uses_;
      *first = it->first;
      return &it->second;
    }
  }
  // The first read takes its record alone (most readers want one); a reader
  // that comes back reads pieces.
  const qint64 per = reads_++ == 0 ? 1 : RecordsPerPiece(recordSize_, readsMayWait_);
  const qint64 from = (index / per) * per;
  const qint64 at = from * recordSize_;
  const qint64 size = qMin(per * recordSize_, size_ - at);
  GuardedPiece guarded;
  const std::shared_ptr<OpenDescriptor> file = file_;
  const std::shared_ptr<const FileWait> wait = readsMayWait_ ? wait_.lock() : nullptr;
  const QString path = path_;
  const ReadHold hold = hold_;
  const auto readPiece = [path, file, at, size, hold] { return ReadGuarded(path, *file, at, size, hold); };
  if (!wait) {
    guarded = readPiece();
  } else if (!OffThread(path_, *wait, readPiece, &guarded)) {
    Forget();
    state_ = State::GivenUp;
    return nullptr;
  }
  if (!guarded.refusal) {
    Refuse(guarded.refusal);
    return nullptr;
  }
  PieceRead& read = guarded.read;
  if (!read.ok || read.bytes.isEmpty()) {
    Forget();
    state_ = State::Unreadable;  // a read error closes the file; it is not opened again
    return nullptr;
  }
  Keep(from, std::move(read.bytes));
  *first = from;
  return &pieces_.at(from);
}

qint64& DataFileReader::KeptBytes() { return shared_ ? shared_->keptBytes : ownKept_; }

// A piece read: the pieces it covers go, then the least lately used of this
// reader's while the readers keep more than their bytes (a reader of its own
// keeps only its last).
void DataFileReader::Keep(qint64 first, QByteArray bytes) {
  const qint64 records = (bytes.size() + recordSize_ - 1) / recordSize_;
  for (auto it = pieces_.lower_bound(first); it != pieces_.end() && it->first < first + records;) {
    KeptBytes() -= it->second.bytes.size();
    it = pieces_.erase(it);
  }
  const qint64 budget = shared_ ? kKeptBytes : 0;
  while (!pieces_.empty() && KeptBytes() + bytes.size() > budget) {
    auto oldest = pieces_.begin();
    for (auto it = pieces_.begin(); it != pieces_.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    KeptBytes() -= oldest->second.bytes.size();
    pieces_.erase(oldest);
  }
  KeptBytes() += bytes.size();
  Piece& kept = pieces_[first];
  kept.bytes = std::move(bytes);
  kept.lastUse = ++uses_;
}

void DataFileReader::DropPieces() {
  for (const auto& [first, piece] : pieces_) KeptBytes() -= piece.bytes.size();
  pieces_.clear();
}

void DataFileReader::Forget() {
  DropPieces();
  file_.reset();
  guard_.reset();
  if (guardCounted_) --shared_->guardsHeld;
  guardCounted_ = false;
  size_ = 0;
  if (state_ != State::GivenUp && state_ != State::Refused) state_ = State::Closed;
}

}  // namespace crv
