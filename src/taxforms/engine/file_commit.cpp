#include "taxforms/engine/file_commit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "platform/file_write_lock.h"
#include "platform/file_writeback.h"
#include "taxforms/engine/data_file_writes.h"
#include "taxforms/engine/field_values.h"

namespace crv {
namespace {

constexpr qint64 kPageSize = 4096;

bool OneWriteInOnePage(const std::vector<FilePlan>& plans) {
  if (plans.size() != 1 || plans.front().replace || plans.front().ops.size() != 1) return false;
  const FileOp& op = plans.front().ops.front();
  return op.emptyRecords == 0 && !op.bytes.isEmpty() && op.at / kPageSize == (op.at + op.bytes.size() - 1) / kPageSize;
}

QByteArray Name(const QString& path) { return QFile::encodeName(path); }

bool WriteAll(QFile& file, qint64 at, const QByteArray& bytes) {
  return file.seek(at) && file.write(bytes) == bytes.size();
}

bool WriteEmptyRecords(QFile& file, qint64 at, qint64 count, int recordSize) {
  if (recordSize <= 0) return false;
  const qint64 perChunk = qMax<qint64>(1, (1 << 20) / recordSize);
  const QByteArray one = EmptyRecord(recordSize);
  QByteArray chunk;
  for (qint64 done = 0; done < count;) {
    const qint64 now = qMin(perChunk, count - done);
    if (chunk.size() != now * recordSize) chunk = one.repeated(now);
    if (!WriteAll(file, at + done * recordSize, chunk)) return false;
    done += now;
  }
  return true;
}

// between is called after the first of several writes.
bool ApplyOps(QFile& file, const FilePlan& plan, const std::function<void()>& between, bool sync) {
  for (size_t i = 0; i < plan.ops.size(); ++i) {
    const FileOp& op = plan.ops[i];
    const bool written = op.emptyRecords > 0 ? WriteEmptyRecords(file, op.at, op.emptyRecords, op.recordSize)
                                             : WriteAll(file, op.at, op.bytes);
    if (!written) return false;
    if (i == 0 && plan.ops.size() > 1 && between) between();
  }
  return !sync || SyncToDisk(file);
}

// The file holds what the plan's writes put there.
bool HoldsOps(QFile& file, const FilePlan& plan) {
  for (const FileOp& op : plan.ops) {
    const QByteArray wanted = op.emptyRecords > 0 ? EmptyRecord(op.recordSize).repeated(op.emptyRecords) : op.bytes;
    if (!file.seek(op.at) || file.read(wanted.size()) != wanted) return false;
  }
  return true;
}

bool WriteInto(const FilePlan& plan, const std::function<void()>& between, bool sync) {
  QFile file(plan.path);
  // A file written into is there: its guard kept anyone from removing it.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) return false;
  return ApplyOps(file, plan, between, sync);
}

// A file made anew, written whole beside its name and held while it waits
// for it (so that nobody takes it for a leftover of a killed commit);
// removed unless it took the name.
class BesideFile {
 public:
  ~BesideFile() {
    if (!placed_ && file_) file_->remove();
  }
  bool Write(const FilePlan& plan) {
    file_ = std::make_unique<QFile>(HiddenNameBeside(plan.path));
    if (!file_->open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      file_.reset();
      return false;
    }
    hold_ = std::make_unique<FileWriteLock>(file_->handle(), 0);
    return ApplyOps(*file_, plan, {}, true);
  }
  QString Path() const { return file_ ? file_->fileName() : QString(); }
  bool Holds(const FilePlan& plan) { return file_ && file_->size() == PlannedSize(plan) && HoldsOps(*file_, plan); }
  void Placed() { placed_ = true; }

 private:
  static qint64 PlannedSize(const FilePlan& plan) {
    qint64 size = 0;
    for (const FileOp& op : plan.ops)
      size = qMax(size, op.at + (op.emptyRecords > 0 ? op.emptyRecords * op.recordSize : op.bytes.size()));
    return size;
  }
  std::unique_ptr<QFile> file_;
  std::unique_ptr<FileWriteLock> hold_;
  bool placed_ = false;
};

// What the file holds where the plan writes; for a file made anew or
// removed, whether it is there and the hidden name it will keep meanwhile.
bool ReadBefore(const FilePlan& plan, FileBefore* before) {
  before->path = plan.path;
  before->replaced = plan.replace;
  if (plan.replace) {
    before->existed = QFileInfo::exists(plan.path);
    if (before->existed) before->keptAs = HiddenNameBeside(plan.path, QStringLiteral(".kept"));
    return true;
  }
  QFile file(plan.path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  before->existed = true;
  before->size = file.size();
  for (const FileOp& op : plan.ops) {
    if (op.at >= before->size) continue;
    const qint64 length = op.emptyRecords > 0 ? op.emptyRecords * op.recordSize : op.bytes.size();
    if (!file.seek(op.at)) return false;
    before->bytes.emplace_back(op.at, file.read(qMin(length, before->size - op.at)));
  }
  return file.error() == QFileDevice::NoError;
}

// The file made anew takes its name, or the file removed gives it up; the
// old file keeps a hidden name of its own until the commit stands (a second
// name of the same file where the file system allows it, so that the name
// is never without a file).
bool SwapFileIn(const FilePlan& plan, const FileBefore& before, const QString& beside) {
  const QByteArray path = Name(plan.path);
  bool named = true;  // the path still names the old file
  if (before.existed && ::link(path.constData(), Name(before.keptAs).constData()) != 0) {
    if (::rename(path.constData(), Name(before.keptAs).constData()) != 0) return false;
    named = false;
  }
  const bool done = plan.existsAfter ? ::rename(Name(beside).constData(), path.constData()) == 0
                                     : !named || ::unlink(path.constData()) == 0 || errno == ENOENT;
  return done && SyncFolderOf(plan.path);
}

// Bytes put back only where they differ, so that putting back a file the
// commit had not reached yet writes nothing.
bool PutBackInPlace(const FileBefore& b) {
  QFile file(b.path);
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) return false;
  bool put = true;
  for (const auto& [at, bytes] : b.bytes) {
    if (file.seek(at) && file.read(bytes.size()) == bytes) continue;
    put = WriteAll(file, at, bytes) && put;
  }
  if (file.size() != b.size) put = file.resize(b.size) && put;
  return SyncToDisk(file) && put;
}

bool PutBackReplaced(const FileBefore& b) {
  const QByteArray path = Name(b.path);
  if (!b.existed) return (::unlink(path.constData()) == 0 || errno == ENOENT) && SyncFolderOf(b.path);
  // The old file never left its name, or is back already, when it has no
  // hidden name (or only that one too).
  if (QFileInfo::exists(b.keptAs)) {
    if (::rename(Name(b.keptAs).constData(), path.constData()) != 0) return false;
    if (QFileInfo::exists(b.keptAs)) QFile::remove(b.keptAs);
  }
  return SyncFolderOf(b.path);
}

Outcome NotWritten(const QString& path) {
  return Outcome::Failure(FailureKind::InputOutput,
                          QStringLiteral("Impossibile scrivere il file ") + QDir::toNativeSeparators(path));
}

// One commit of plans under their guards, step by step, each step telling
// whether it got through (failed_ naming the file it could not write); a
// step that did not goes back the one way there is (Back).
class PlannedCommit {
 public:
  PlannedCommit(const std::vector<FilePlan>& plans, const std::vector<CommitGuard*>& guards, const CommitPoint& point)
      : plans_(plans), guards_(guards), point_(point), beside_(plans.size()) {}

  Outcome Run() {
    if (!(ReadBefores() && WriteBesides() && WriteJournal() && WriteInPlace() && SwapIn() && Stand())) return Back();
    LetGo();
    Tell(QStringLiteral("fatto"));
    return Outcome::Success();
  }

 private:
  void Tell(const QString& where) const {
    if (point_) point_(where);
  }
  bool Failed(const QString& path) {
    failed_ = path;
    return false;
  }

  // What each file holds where the commit writes, before anything changes.
  bool ReadBefores() {
    for (const FilePlan& plan : plans_) {
      FileBefore before;
      if (!ReadBefore(plan, &before)) return Failed(plan.path);
      befores_.push_back(std::move(before));
    }
    return true;
  }

  // The files made anew, whole beside their names: nothing anyone reads has
  // changed yet.
  bool WriteBesides() {
    for (size_t i = 0; i < plans_.size(); ++i) {
      if (!plans_[i].replace || !plans_[i].existsAfter) continue;
      beside_[i] = std::make_unique<BesideFile>();
      if (!beside_[i]->Write(plans_[i])) return Failed(plans_[i].path);
    }
    return true;
  }

  // More than one place written: the befores go into a journal, whole on the
  // disk before any guard names it (a journal its guards name that does not
  // read whole was damaged after), then named in every guard.
  bool WriteJournal() {
    if (OneWriteInOnePage(plans_)) return true;
    if (!journal_.Write(CommitJournal::NameBeside(plans_.front().path), befores_)) return Failed(plans_.front().path);
    journaled_ = true;
    for (CommitGuard* guard : guards_)
      if (!guard->NameJournal(journal_.Path())) return Failed(guard->DataPath());
    Tell(QStringLiteral("giornale"));
    return true;
  }

  bool WriteInPlace() {
    for (size_t i = 0; i < plans_.size(); ++i) {
      if (plans_[i].replace) continue;
      const QString k = QString::number(i + 1);
      if (!WriteInto(plans_[i], [&] { Tell(QStringLiteral("dentro il file ") + k); }, journaled_))
        return Failed(plans_[i].path);
      Tell(QStringLiteral("file ") + k);
    }
    return true;
  }

  bool SwapIn() {
    for (size_t i = 0; i < plans_.size(); ++i) {
      if (!plans_[i].replace) continue;
      if (!SwapFileIn(plans_[i], befores_[i], beside_[i] ? beside_[i]->Path() : QString()))
        return Failed(plans_[i].path);
      if (beside_[i]) beside_[i]->Placed();
      Tell(QStringLiteral("file ") + QString::number(i + 1));
    }
    Tell(QStringLiteral("fine"));
    return true;
  }

  // The commit stands once a guard no longer names its journal: from then
  // on nobody puts it back.
  bool Stand() {
    return !journaled_ || guards_.front()->NameJournal(QString()) || Failed(guards_.front()->DataPath());
  }

  // The old files go while the journal still names them, then the journal
  // once no guard names it (a guard that cannot let go of it leaves it to
  // whoever meets that guard).
  void LetGo() {
    RemoveKeptFiles(befores_);
    if (!journaled_) return;
    bool all = true;
    for (CommitGuard* guard : guards_) all = guard->NameJournal(QString()) && all;
    if (all) journal_.Remove();
    else journal_.Keep();
  }

  // The one way back: every file as its before says; what cannot be put
  // back now is left to the journal, still named in the guards, for whoever
  // meets them next.
  Outcome Back() {
    beside_.clear();
    if (PutBack(befores_, nullptr)) {
      LetGo();
    } else {
      journal_.Keep();
      for (CommitGuard* guard : guards_) guard->Keep();
    }
    return NotWritten(failed_);
  }

  const std::vector<FilePlan>& plans_;
  const std::vector<CommitGuard*>& guards_;
  const CommitPoint& point_;
  std::vector<FileBefore> befores_;
  std::vector<std::unique_ptr<BesideFile>> beside_;
  CommitJournal journal_;
  bool journaled_ = false;
  QString failed_;
};

}  // namespace

bool PutBack(const std::vector<FileBefore>& befores, QString* failed) {
  bool all = true;
  for (auto it = befores.rbegin(); it != befores.rend(); ++it) {
    if (it->replaced ? PutBackReplaced(*it) : PutBackInPlace(*it)) continue;
    if (all && failed) *failed = it->path;
    all = false;
  }
  return all;
}

void RemoveKeptFiles(const std::vector<FileBefore>& befores) {
  for (const FileBefore& b : befores)
    if (!b.keptAs.isEmpty() && QFileInfo::exists(b.keptAs)) QFile::remove(b.keptAs);
}

Outcome CommitPlans(const std::vector<FilePlan>& plans, const std::vector<CommitGuard*>& guards,
                    const CommitPoint& point) {
  if (plans.empty()) return Outcome::Success();
  return PlannedCommit(plans, guards, point).Run();
}

bool WritePlanWhole(const FilePlan& plan) {
  if (plan.replace && !plan.existsAfter) {
    const bool gone = ::unlink(Name(plan.path).constData()) == 0 || errno == ENOENT;
    return gone && SyncFolderOf(plan.path);
  }
  if (plan.replace) {
    BesideFile beside;
    if (!beside.Write(plan) || !beside.Holds(plan)) return false;
    if (::rename(Name(beside.Path()).constData(), Name(plan.path).constData()) != 0) return false;
    beside.Placed();
    return SyncFolderOf(plan.path);
  }
  QFile file(plan.path);
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) return false;
  return ApplyOps(file, plan, {}, true) && HoldsOps(file, plan);
}

}  // namespace crv
