#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/commit_journal.h"
#include "taxforms/engine/data_file_reader.h"
#include "taxforms/engine/record_claims.h"
#include "taxforms/engine/record_source.h"

namespace crv {

class StagedFiles;

// Records a save outside runs added under other numbers than the ones its
// form was given (another station took them meanwhile): by file, the
// form's number and the new one.
using MovedRecords = std::map<QString, std::map<qint64, qint64>>;

// How a commit meets what another station wrote into a record the run
// changed: a data record is one whole (refused when the other changed it
// too); the section statuses are one byte each (the run's bytes go over the
// others as they now are).
enum class MergeUnit { Record, Byte };

// A record the run changed: as stored when the run first changed it (empty:
// not in the file) and as the run leaves it.
struct StagedRecord {
  QByteArray base;
  QByteArray now;
  // Its number was handed out as the first free one: a run's commit refuses
  // it when another station wrote it meanwhile; a save outside runs gives it
  // the first free number from there (its form follows it).
  bool appended = false;
};

// The key a record holds in a text field (upper case); empty for a record
// holding no data.
QString RecordKey(const QByteArray& record, int position, int length);

// A key looked for in a text field of a file and not found there.
struct MissingKey {
  int position = 0;
  int length = 0;
  QString key;
  bool operator<(const MissingKey& o) const {
    return std::tie(position, length, key) < std::tie(o.position, o.length, o.key);
  }
};

// A data file as a run sees it: the run's own changes over those of the
// runs waiting under it (a quadro a run showed), over the disk, which is
// read record by record as needed through one open handle (holding the
// file's guard as `hold` says).
class StagedFile : public RecordSource {
 public:
  StagedFile(QString path, int recordSize, StagedFiles* under, MergeUnit unit = MergeUnit::Record,
             std::shared_ptr<ReadersShared> readers = nullptr, ReadHold hold = ReadHold::EachRead);
  ~StagedFile() override;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const QString& Path() const { return path_; }
  int RecordSize() const { return recordSize_; }
  MergeUnit Unit() const { return unit_; }

  bool Exists() override;
  qint64 Count() override;
  QByteArray Record(qint64 n) override;
  // Record n as the view holds it is the run's (or a run's under it),
  // changed or erased, rather than as stored.
  bool Staged(qint64 n) const;
  // The file is there but could not be read.
  bool Unreadable();
  // Why nothing more is read of it (Refusal of DataFileReader); success
  // while it reads.
  Outcome Refusal() const;
  // Who waits for the file when it does not answer, from now on; the
  // operator gave up waiting for it (nothing more is read).
  void WaitThrough(const std::weak_ptr<const FileWait>& wait);
  bool GivenUp() const;

  // appending: n was handed out as a free record (by a view of its own).
  // asRead: the record as the run read it before changing it, when it did
  // (what its commit holds the file to; else what the view holds now).
  void Write(qint64 n, const QByteArray& record, bool appending = false, const QByteArray* asRead = nullptr);
  // False when the record lies past the end.
  bool Delete(qint64 n, const QByteArray* asRead = nullptr);
  void Erase();
  // The first record (from 1) that holds no data and that no other run (of
  // this or another station, or under this one) was handed out; its number
  // is claimed for the run to append with (RecordClaims) until its commit
  // is over.
  qint64 FirstFree();
  // The first record (from 1) holding data whose text field at position
  // (length bytes) reads key in upper case; 0 when none. Each field's keys
  // are read once and kept up to date by the writes.
  qint64 FindKey(int position, int length, const QString& key);
  // Bytes the run holds for the file and adds to it past its end.
  qint64 StagedBytes();
  // What writing record n would add to them.
  qint64 WriteCost(qint64 n);

  // What the run changed, for its commit.
  bool Changed() const { return erased_ || !changes_.empty(); }
  const std::map<qint64, StagedRecord>& Changes() const { return changes_; }
  bool Erased() const { return erased_; }
  // The file as it was when the run erased it (its hash; empty: not there).
  const QByteArray& ErasedFrom() const { return erasedFrom_; }
  bool WrittenSinceErase() const { return written_; }
  // What the run read of the file as stored, which its commit holds the
  // file to: each record its program read (a hash of its bytes as the
  // latest read of it found them, by its number; NoteRead, as many times as
  // readers hold it) and the keys it looked for in vain. A record a quadro
  // read as it opened and left unlooked at is let go (DropRead). Records
  // handed out as free are the run's to take (they move when taken
  // meanwhile).
  struct ReadNote {
    size_t hash = 0;
    int holders = 0;
  };
  void NoteRead(qint64 n, const QByteArray& stored);
  void DropRead(qint64 n);
  const QHash<qint64, ReadNote>& Reads() const { return reads_; }
  const std::set<MissingKey>& Missing() const { return missing_; }
  bool Claimed(qint64 n) const { return claimed_.count(n) > 0; }
  // Read something the commit must hold the file to.
  bool ReadAnything() const { return !erased_ && (!reads_.isEmpty() || !missing_.empty()); }
  // The file's folder may keep a reader waiting (a share), or it has not
  // been looked at; the run's wait for it, when it has one.
  bool MayWait() const;
  std::shared_ptr<const FileWait> Wait() const { return wait_.lock(); }

 private:
  friend class StagedFiles;
  DataFileReader& Disk();
  qint64 DiskSize();
  // Record n as the layers under this one leave it (nothing of this one's).
  QByteArray RecordUnder(qint64 n);
  StagedRecord& ChangeOf(qint64 n, const QByteArray* asRead = nullptr);
  void ForgetKeysOf(qint64 n, const QByteArray& next);
  // This layer's changes, reads and erasure go to the same file of the
  // layer under it (the waiting run's): Hand down.
  void MergeInto(StagedFile& lower);
  void Account(const StagedRecord* before, const StagedRecord& after, qint64 n);
  // The erasure of the file by a run waiting under this one, with what the
  // runs between wrote after it, becomes this one's when it changes the
  // file: the file it changes is the one it sees, made anew.
  void TakeOver(StagedFile& lower);
  void TakeOverErasedUnder();
  void DropChange(qint64 n);
  // Lets go of the file as read (and what was found from it): it is read
  // again, as others may have written it meanwhile.
  void ForgetDisk();

  QString path_;
  int recordSize_;
  MergeUnit unit_;
  StagedFiles* under_;
  std::shared_ptr<ReadersShared> readers_;
  ReadHold hold_;
  std::weak_ptr<const FileWait> wait_;
  std::unique_ptr<DataFileReader> disk_;
  qint64 diskSize_ = -1;
  std::map<qint64, StagedRecord> changes_;
  bool erased_ = false;
  QByteArray erasedFrom_;
  bool written_ = false;
  std::set<qint64> claimed_;
  // The locks that keep claimed_ from other runs: this view's own first,
  // then those of the views handed down into it or taken over.
  std::vector<std::shared_ptr<RecordClaims>> claims_;
  qint64 freeFrom_ = 0;  // no free record lies before this one (from 0)
  qint64 changeBytes_ = 0;
  std::map<std::pair<int, int>, QHash<QString, qint64>> keys_;
  QHash<qint64, ReadNote> reads_;
  std::set<MissingKey> missing_;
};

// What a run writes into the declaration's files, kept only when the run
// completes: every record written, deleted or erased is a change held here,
// and the outermost run's end commits them all at once (Commit): each
// change merged record by record with what the files then hold, under the
// files' guards, through a journal when more than one place is written, so
// that the files are all as before or all as after whatever happens to the
// process. A run stopped on its bound leaves every file as it was. Outside
// runs each write is committed as it is made.
//
// The files of a run that showed a quadro and waits on the operator lie
// under the files of what the operator does there (Under): he sees the
// run's changes, and his saves are written at once, taking the place of
// the run's changes of the same records.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(StagedFiles&&) noexcept = default;
  StagedFiles& operator=(StagedFiles&&) noexcept = default;

  // The run's view of the file, kept until the run ends; made at the first
  // call. Null when the file is there but cannot be read. wait: who waits
  // for it when it does not answer (none: the view is read where asked).
  StagedFile* Stage(const QString& path, int recordSize, MergeUnit unit = MergeUnit::Record,
                    const std::weak_ptr<const FileWait>& wait = {});
  // The view when the run has reached the file; null otherwise.
  StagedFile* Find(const QString& path);
  // A view of the file for one reading (kept by nobody): these files'
  // changes over those under them and the disk.
  std::unique_ptr<StagedFile> Look(const QString& path, int recordSize);
  // Opens files that way, for readers outside the engine (the record list).
  RecordSourceOpener Opener();
  // Something is under this: runs waiting on the operator.
  bool Layered() const { return under_ != nullptr; }
  void SetUnder(StagedFiles* under) {
    under_ = under;
    if (under) readers_ = under->readers_;  // one budget, one look at each folder
  }

  // The files as read are let go (their guards with them), and read again
  // when next wanted: others may have written them (the operator while a
  // box waited, the host). What was read stays what the commit holds the
  // files to.
  void ForgetReads();

  // Nothing changed.
  bool Empty() const;
  // Bytes held for the run.
  qint64 Bytes() const;
  // Writes every change, then forgets every file (the layers under keep
  // theirs): the commit of staged_commit.h, all of it or nothing, held to
  // what the run read (a change made elsewhere refuses it, FailureKind::
  // Changed, the record named by ChangedElsewhere). A guard another
  // station holds is waited for through guardWait (none: bounded alone),
  // and an operator who gives up stops it. point is told where the commit
  // stands. moved: a save outside runs, whose form follows the records it
  // added wherever they are kept (moved gets them); without it (a run,
  // which may have kept the numbers anywhere) an added record is kept at
  // its number or the commit is refused.
  Outcome Commit(const CommitPoint& point = {}, MovedRecords* moved = nullptr,
                 const std::shared_ptr<const FileWait>& guardWait = nullptr);
  // Forgets every file without writing.
  void Discard() { files_.clear(); }
  // The changes and reads go to the layer under this one (the waiting run
  // that showed the quadro these runs opened), to be kept with its own;
  // this layer forgets them.
  void HandDown();

 private:
  friend class StagedFile;
  const StagedFile* Peek(const QString& path) const;
  void AfterCommitAbove(const StagedFile& committed);

  std::map<QString, std::unique_ptr<StagedFile>> files_;
  StagedFiles* under_ = nullptr;
  // What the readers of these files share, kept from run to run.
  std::shared_ptr<ReadersShared> readers_ = std::make_shared<ReadersShared>();
};

// Bytes that tell a file as it is now (empty: not there).
QByteArray FileFingerprint(const QString& path);

// The one refusal of a commit that meets record n of the file (0: the file
// itself) changed by another station since the run read it, named as "il
// record n del file ..." in ChangedSinceSeen's refusal.
Outcome ChangedElsewhere(const QString& path, qint64 record = 0);

}  // namespace crv
