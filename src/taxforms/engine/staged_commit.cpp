#include "taxforms/engine/staged_commit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/commit_leftovers.h"
#include "taxforms/engine/data_file_reader.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/engine/file_commit.h"
#include "taxforms/engine/slow_file_io.h"

namespace crv {
namespace {

bool NoDataIn(const QByteArray& record) { return record.isEmpty() || !IsPresentStatus(record.at(0)); }

// Two stored forms of a record that say the same: the same bytes, or no
// data in either (past the end, or an empty record).
bool SameStored(const QByteArray& a, const QByteArray& b) { return a == b || (NoDataIn(a) && NoDataIn(b)); }

QByteArray Sized(QByteArray record, int size) {
  if (record.size() < size) record.append(QByteArray(size - record.size(), '\0'));
  return record.left(size);
}

// The writes, by record number, as operations on the file: runs of
// neighbours in one write, empty records before a record past the end.
std::vector<FileOp> OpsOf(const std::map<qint64, QByteArray>& writes, qint64 wholeRecords, int recordSize) {
  std::vector<FileOp> ops;
  qint64 covered = wholeRecords;  // records (from 0) that need no filling
  for (const auto& [n, bytes] : writes) {
    if (n - 1 > covered) {
      FileOp fill;
      fill.at = covered * recordSize;
      fill.emptyRecords = n - 1 - covered;
      fill.recordSize = recordSize;
      ops.push_back(fill);
    }
    const qint64 at = (n - 1) * recordSize;
    if (!ops.empty() && ops.back().emptyRecords == 0 && ops.back().at + ops.back().bytes.size() == at) {
      ops.back().bytes += bytes;
    } else {
      FileOp write;
      write.at = at;
      write.bytes = bytes;
      ops.push_back(write);
    }
    covered = qMax(covered, n);
  }
  return ops;
}

// The file as it is under the guard, read by the commit itself; its
// failure when it cannot be read as a data file.
Outcome Unusable(DataFileReader& disk) {
  if (!disk.Refusal()) return disk.Refusal();
  if (disk.Failed())
    return Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Il file ") + QDir::toNativeSeparators(disk.Path()) +
                                                          QStringLiteral(" non è leggibile"));
  return Outcome::Success();
}

// What the run read of a file still stands: each record it read (and did
// not change: those are held to their base) holds what it held then, and
// no record the run did not change holds a key it looked for in vain.
Outcome HoldToReads(const StagedFile& f, DataFileReader& disk) {
  if (f.Unit() == MergeUnit::Byte) return Outcome::Success();  // statuses: one byte each, merged
  disk.Exists();
  if (Outcome unusable = Unusable(disk); !unusable) return unusable;
  const auto& changes = f.Changes();
  // In the order of the records: the file is read a piece at a time once.
  std::vector<std::pair<qint64, size_t>> reads;
  reads.reserve(size_t(f.Reads().size()));
  for (auto it = f.Reads().cbegin(); it != f.Reads().cend(); ++it) reads.emplace_back(it.key(), it->hash);
  std::sort(reads.begin(), reads.end());
  for (const auto& [n, hash] : reads) {
    if (changes.count(n) || f.Claimed(n)) continue;
    if (qHash(disk.Record(n), 0) != hash) return ChangedElsewhere(f.Path(), n);
  }
  if (Outcome unusable = Unusable(disk); !unusable) return unusable;
  if (f.Missing().empty()) return Outcome::Success();
  std::set<std::pair<int, int>> fields;
  for (const MissingKey& k : f.Missing()) fields.insert({k.position, k.length});
  const qint64 count = disk.Count();
  for (qint64 m = 1; m <= count; ++m) {
    // A record the run changed holds its own key, unless it was handed out
    // as free and another station took it meanwhile.
    if (changes.count(m) && !f.Claimed(m)) continue;
    const QByteArray stored = disk.Record(m);
    if (NoDataIn(stored)) continue;
    for (const auto& [position, length] : fields)
      if (f.Missing().count({position, length, RecordKey(stored, position, length)}))
        return ChangedElsewhere(f.Path(), m);
  }
  return Unusable(disk);
}

// A file the run erased: made anew from what the run wrote after, unless
// another station changed it since the run erased it.
Outcome PlanErased(const StagedFile& f, FilePlan* plan) {
  if (FileFingerprint(f.Path()) != f.ErasedFrom()) return ChangedElsewhere(f.Path());
  plan->replace = true;
  plan->existsAfter = f.WrittenSinceErase();
  if (!plan->existsAfter && f.ErasedFrom().isEmpty()) plan->replace = false;  // not there before nor after
  std::map<qint64, QByteArray> writes;
  if (plan->existsAfter)
    for (const auto& [n, change] : f.Changes()) writes.emplace(n, Sized(change.now, f.RecordSize()));
  plan->ops = OpsOf(writes, 0, f.RecordSize());
  return Outcome::Success();
}

// A file the run changed record by record, merged with what the file holds
// now: a record the run changed is written only while it holds what the
// run found there (whatever it holds now, the run's own bytes included:
// another station wrote it), one it added only while its number holds no
// data, unless moved is given (a save outside runs, whose form follows):
// it then takes the first number from its own that holds no data. Section
// statuses take the run's bytes over the rest.
Outcome PlanChanged(const StagedFile& f, FilePlan* plan, std::map<qint64, qint64>* moved) {
  const int size = f.RecordSize();
  DataFileReader disk(f.Path(), size, nullptr, ReadHold::None);
  const bool there = disk.Exists();
  if (Outcome unusable = Unusable(disk); !unusable) return unusable;
  if (Outcome held = HoldToReads(f, disk); !held) return held;
  std::map<qint64, QByteArray> writes;
  std::set<qint64> fixed;
  for (const auto& [n, change] : f.Changes())
    if (!moved || !change.appended || !NoDataIn(change.base)) fixed.insert(n);
  qint64 lastAdded = 0;
  for (const auto& [n, change] : f.Changes()) {
    const QByteArray stored = disk.Record(n);
    if (f.Unit() == MergeUnit::Byte) {
      QByteArray merged = stored.isEmpty() ? change.now : Sized(stored, int(change.now.size()));
      for (qsizetype i = 0; i < change.now.size(); ++i)
        if (i >= change.base.size() || change.base.at(i) != change.now.at(i)) merged[i] = change.now.at(i);
      if (merged != stored) writes[n] = merged;
    } else if (!fixed.count(n)) {
      if (NoDataIn(change.now)) continue;
      qint64 m = qMax(n, lastAdded + 1);
      while (fixed.count(m) || writes.count(m) || !NoDataIn(disk.Record(m))) ++m;
      writes[m] = Sized(change.now, size);
      if (m != n) (*moved)[n] = m;
      lastAdded = m;
    } else if (!SameStored(stored, change.base)) {
      return ChangedElsewhere(f.Path(), n);
    } else if (!SameStored(stored, change.now)) {
      writes[n] = Sized(change.now, size);
    }
    if (Outcome unusable = Unusable(disk); !unusable) return unusable;
  }
  // A file that is not there yet appears whole.
  plan->replace = !there;
  plan->ops = OpsOf(writes, there ? disk.Size() / size : 0, size);
  return Outcome::Success();
}

// A commit taken out of the run's files, so that it may go on alone on a
// thread of its own while the operator waits, and stop before it writes
// when he gives up.
struct CommitJob {
  enum Stage { Planning, Writing, Abandoned };
  std::map<QString, std::unique_ptr<StagedFile>> files;
  CommitPoint point;
  bool followsMoves = false;  // the records it added may move (moved gets them)
  MovedRecords moved;
  Outcome result = Outcome::Success();
  std::atomic<int> stage{Planning};
};

// What killed commits left in the folders of the files whose guards the
// commit holds, before it writes anything of its own there.
void RemoveLeftoversBeside(const std::vector<std::pair<QString, GuardMode>>& held) {
  std::set<QString> own, folders;
  for (const auto& [path, mode] : held) {
    own.insert(QDir::cleanPath(path));
    folders.insert(QFileInfo(path).absolutePath());
  }
  for (const QString& folder : folders) RemoveLeftovers(folder, own);
}

// wait: who waits for another station holding a guard (none on a thread
// of its own: it is bounded alone).
Outcome RunCommit(CommitJob& job, const FileWait* wait) {
  // Guards in the order of the paths, all at once or none.
  std::vector<std::pair<QString, GuardMode>> wanted;
  for (const auto& [path, f] : job.files) {
    if (f->Changed()) wanted.emplace_back(f->Path(), GuardMode::Exclusive);
    else if (f->ReadAnything()) wanted.emplace_back(f->Path(), GuardMode::Shared);
  }
  std::vector<CommitGuard> guards;
  if (Outcome taken = TakeGuards(wanted, kGuardWaitMs, &guards, wait); !taken) return taken;
  RemoveLeftoversBeside(wanted);
  if (job.point) job.point(QStringLiteral("guardie"));
  std::vector<FilePlan> plans;
  std::vector<CommitGuard*> writers;
  for (size_t i = 0; i < wanted.size(); ++i) {
    const StagedFile& f = *job.files.at(wanted[i].first);
    if (!f.Changed()) {
      DataFileReader disk(f.Path(), f.RecordSize(), nullptr, ReadHold::None);
      if (Outcome held = HoldToReads(f, disk); !held) return held;
      continue;
    }
    writers.push_back(&guards[i]);
    FilePlan plan;
    plan.path = f.Path();
    const Outcome planned =
        f.Erased() ? PlanErased(f, &plan) : PlanChanged(f, &plan, job.followsMoves ? &job.moved[f.Path()] : nullptr);
    if (!planned) return planned;
    if (plan.replace || !plan.ops.empty()) plans.push_back(std::move(plan));
  }
  int planning = CommitJob::Planning;
  if (!job.stage.compare_exchange_strong(planning, CommitJob::Writing)) return Outcome::Success();  // given up
  return CommitPlans(plans, writers, job.point);
}

}  // namespace

Outcome CommitStagedFiles(std::map<QString, std::unique_ptr<StagedFile>> files, const CommitPoint& point,
                          const std::shared_ptr<const FileWait>& guardWait, MovedRecords* moved,
                          const std::function<void(const StagedFile&)>& kept) {
  auto job = std::make_shared<CommitJob>();
  bool anyChanged = false;
  for (const auto& [path, f] : files) anyChanged = anyChanged || f->Changed();
  job->files = std::move(files);
  if (!anyChanged) return Outcome::Success();
  job->point = point;
  job->followsMoves = moved != nullptr;
  // A file that may not answer is committed aside, the run waiting for it
  // through the file's wait.
  std::shared_ptr<const FileWait> wait;
  QString slow;
  for (const auto& [path, f] : job->files) {
    if (!f->Changed() && !f->ReadAnything()) continue;
    std::shared_ptr<const FileWait> its = f->Wait();
    if (its && (f->MayWait() || IsWaitingKindOfFile(QFile::encodeName(path)))) {
      wait = std::move(its);
      slow = path;
      break;
    }
  }
  if (!wait) {
    job->result = RunCommit(*job, guardWait.get());
  } else {
    bool done = false;
    const auto work = [job] {
      job->result = RunCommit(*job, nullptr);
      return true;
    };
    if (!OffThread(slow, *wait, work, &done)) {
      int planning = CommitJob::Planning;
      if (job->stage.compare_exchange_strong(planning, CommitJob::Abandoned))
        return Outcome::Failure(FailureKind::Stopped, NotAnsweringText(slow));
      // Its writes are under way: the thread sees them through (or puts
      // them back), and whoever meets the files next if the program ends
      // first.
      return Outcome::Failure(FailureKind::InputOutput,
                              NotAnsweringText(slow) + QStringLiteral(": le modifiche saranno scritte appena risponderà"));
    }
  }
  if (!job->result) return job->result;
  if (kept)
    for (const auto& [path, f] : job->files)
      if (f->Changed()) kept(*f);
  if (moved) *moved = std::move(job->moved);
  return job->result;
}

Outcome StagedFiles::Commit(const CommitPoint& point, MovedRecords* moved,
                            const std::shared_ptr<const FileWait>& guardWait) {
  // The run's own hold on what it read goes first (its readers with it):
  // the commit takes the guards itself.
  for (auto& [path, f] : files_) {
    f->ForgetDisk();
    f->disk_.reset();
  }
  std::map<QString, std::unique_ptr<StagedFile>> files = std::move(files_);
  files_.clear();
  StagedFiles* under = under_;
  return CommitStagedFiles(std::move(files), point, guardWait, moved, [under](const StagedFile& f) {
    if (under) under->AfterCommitAbove(f);
  });
}

}  // namespace crv
