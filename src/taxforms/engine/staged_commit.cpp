#include <QDir>

#include <vector>

#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/data_file_reader.h"
#include "taxforms/engine/file_commit.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/engine/staged_files.h"

// The commit of a run's changes: merged with the files as they are when it
// holds their guards, then written all at once (CommitPlans).

namespace crv {
namespace {

// How long a commit waits for another station's commit of the same file.
constexpr int kGuardWaitMs = 10'000;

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

QString RecordChangedText(const QString& path, qint64 n) {
  return QStringLiteral("Il record ") + QString::number(n) + QStringLiteral(" del file ") + QDir::toNativeSeparators(path) +
         QStringLiteral(" è stato modificato da un altro posto di lavoro");
}

// A file the run erased: made anew from what the run wrote after, unless
// another station changed it since the run erased it.
Outcome PlanErased(StagedFile& f, FilePlan* plan) {
  if (FileFingerprint(f.Path()) != f.ErasedFrom())
    return Outcome::Failure(FailureKind::Changed, QStringLiteral("Il file ") + QDir::toNativeSeparators(f.Path()) +
                                                      QStringLiteral(" è stato modificato da un altro posto di lavoro"));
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
// now: a record the run changed is written when it still holds what the
// run found there (or what the run leaves there); one the run added takes
// the first number from its own that holds no data; section statuses take
// the run's bytes over the rest.
Outcome PlanChanged(StagedFile& f, FilePlan* plan, std::map<qint64, qint64>* moved) {
  const int size = f.RecordSize();
  DataFileReader disk(f.Path(), size);
  const bool there = disk.Exists();
  std::map<qint64, QByteArray> writes;
  std::set<qint64> fixed;
  for (const auto& [n, change] : f.Changes())
    if (!change.appended || !NoDataIn(change.base)) fixed.insert(n);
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
    } else if (SameStored(stored, change.base)) {
      if (!SameStored(stored, change.now)) writes[n] = Sized(change.now, size);
    } else if (!SameStored(stored, change.now)) {
      return Outcome::Failure(FailureKind::Changed, RecordChangedText(f.Path(), n));
    }
    if (disk.Failed()) return Outcome::Failure(QStringLiteral("Il file ") + f.Path() + QStringLiteral(" non è leggibile"));
  }
  // A file that is not there yet appears whole.
  plan->replace = !there;
  plan->ops = OpsOf(writes, there ? disk.Size() / size : 0, size);
  return Outcome::Success();
}

}  // namespace

Outcome StagedFiles::Commit(const CommitPoint& point, MovedRecords* moved) {
  std::vector<StagedFile*> changed;
  for (const auto& [path, f] : files_)
    if (f->Changed()) changed.push_back(f.get());
  if (changed.empty()) {
    files_.clear();
    return Outcome::Success();
  }
  // Guards in the order of the paths, so that two commits never wait on
  // each other.
  std::vector<CommitGuard> guards(changed.size());
  for (size_t i = 0; i < changed.size(); ++i) {
    if (!guards[i].Take(changed[i]->Path(), kGuardWaitMs)) {
      files_.clear();
      const QString file = QStringLiteral("Impossibile scrivere il file ") + QDir::toNativeSeparators(changed[i]->Path());
      if (!guards[i].Busy()) return Outcome::Failure(FailureKind::InputOutput, file);
      return Outcome::Failure(FailureKind::Busy, file + QStringLiteral(": è in uso da un altro posto di lavoro"));
    }
  }
  if (point) point(QStringLiteral("guardie"));
  std::vector<FilePlan> plans;
  MovedRecords movedHere;
  for (StagedFile* f : changed) {
    FilePlan plan;
    plan.path = f->Path();
    const Outcome planned = f->Erased() ? PlanErased(*f, &plan) : PlanChanged(*f, &plan, &movedHere[f->Path()]);
    if (!planned) {
      files_.clear();
      return planned;
    }
    if (plan.replace || !plan.ops.empty()) plans.push_back(std::move(plan));
  }
  const Outcome written = CommitPlans(plans, guards, point);
  if (written && under_)
    for (const StagedFile* f : changed) under_->AfterCommitAbove(*f);
  if (written && moved) *moved = std::move(movedHere);
  files_.clear();
  return written;
}

}  // namespace crv
