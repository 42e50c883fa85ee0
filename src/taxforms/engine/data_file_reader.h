#pragma once
#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

#include "common/outcome.h"
#include "taxforms/engine/file_wait.h"
#include "taxforms/engine/record_source.h"

namespace crv {

// What the operator is told of a file he gave up waiting for.
QString NotAnsweringText(const QString& path);

class CommitGuard;
class OpenDescriptor;

// How a reader holds the file's guard (shared) so that it never reads a
// file half written by a commit: a run's reader from its opening until it
// lets go of what it read (Forget), so that the run reads every file it
// reads as one state; a reader of its own for each read (the file opened,
// a piece read); a commit's reader not at all (the commit holds it).
enum class ReadHold { Run, EachRead, None };

// What the readers of a session's runs share: whether each folder's files
// may keep a reader waiting (looked at once: looking may itself wait on a
// share), and the bytes they keep in all.
struct ReadersShared {
  std::map<QString, bool> folderMayWait;
  qint64 keptBytes = 0;
  // The files' guards they hold: readers holding none yet take a file
  // after a commit waiting for it (GuardMode::SharedBehindWriters); once
  // in, they read on whatever they need, so that the commit waits only for
  // them.
  int guardsHeld = 0;
};

// A data file read record by record through one open handle: opened at the
// first read (after finishing a commit a killed process left on it, and
// holding its guard as `hold` says), then
// read a piece of whole records at a time, the pieces kept (a run's readers
// up to kKeptBytes in all, least lately used first to go; a reader of its
// own keeps its last), so that a scan of the whole file costs a read per
// piece and a run going back and forth reads from memory. What another
// station writes after a piece was read is not seen until Forget: a run
// reads its files this way, and calls Forget wherever others may have
// written them; its commit compares what it read with what is there then.
//
// A run's reader (WaitThrough) opens and reads a file that may not answer
// (on a share, or a pipe in place of a data file) on a thread of its own:
// one that has not answered within a moment is waited for through the
// FileWait, the window answering, and an operator who gives up leaves the
// reader GivenUp, reading nothing more. The files of the machine's own
// disks answer at once and are read where asked; another station's commit
// holding one is waited for through the FileWait too.
class DataFileReader : public RecordSource {
 public:
  static constexpr qint64 kKeptBytes = 64ll << 20;

  DataFileReader(QString path, int recordSize, std::shared_ptr<ReadersShared> shared = nullptr,
                 ReadHold hold = ReadHold::EachRead);
  ~DataFileReader() override;
  DataFileReader(const DataFileReader&) = delete;
  DataFileReader& operator=(const DataFileReader&) = delete;

  // Who waits for the file from now on when it does not answer; none (or
  // gone): it is read where asked, however long that takes.
  void WaitThrough(std::weak_ptr<const FileWait> wait) { wait_ = std::move(wait); }

  const QString& Path() const { return path_; }
  // The file is there and can be read.
  bool Exists() override;
  // Whole records in the file.
  qint64 Count() override;
  qint64 Size();
  // Record n (from 1) as stored, short when the file ends inside it; empty
  // past the end, for n < 1, or when it cannot be read.
  QByteArray Record(qint64 n) override;
  // The file is there but could not be opened or read.
  bool Failed() const { return state_ == State::Unreadable; }
  // The operator gave up waiting for it: nothing more is read.
  bool GivenUp() const { return state_ == State::GivenUp; }
  // The file is there but cannot be read as a data file now: no plain file
  // (a pipe), held by another station's commit past the wait (or the
  // operator gave up waiting for it: Stopped), or left by a killed commit
  // that cannot be finished. Nothing more is read; the failure says why,
  // naming the file.
  const Outcome& Refusal() const { return refusal_; }
  // Closes the file and drops what was read: the next read opens it again
  // (one given up stays so).
  void Forget();

 private:
  enum class State { Closed, Open, Missing, Unreadable, GivenUp, Refused };
  struct Piece {
    QByteArray bytes;
    quint64 lastUse = 0;
  };
  bool Open();
  void Refuse(const Outcome& why);
  bool MayWait(const FileWait& wait, bool* mayWait);
  const Piece* PieceWith(qint64 index, qint64* first);
  void Keep(qint64 first, QByteArray bytes);
  void DropPieces();
  qint64& KeptBytes();

  QString path_;
  int recordSize_;
  std::shared_ptr<ReadersShared> shared_;
  ReadHold hold_;
  std::shared_ptr<CommitGuard> guard_;  // a run's, held while the file is open
  bool guardCounted_ = false;           // in the readers' guards held
  Outcome refusal_ = Outcome::Success();
  std::weak_ptr<const FileWait> wait_;
  State state_ = State::Closed;
  std::shared_ptr<OpenDescriptor> file_;  // a thread reading it holds it too
  bool readsMayWait_ = false;             // read on a thread of its own
  qint64 size_ = 0;
  std::map<qint64, Piece> pieces_;  // by their first record (from 0)
  qint64 ownKept_ = 0;
  quint64 uses_ = 0;
  int reads_ = 0;
};

}  // namespace crv
