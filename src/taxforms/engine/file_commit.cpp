#include "taxforms/engine/file_commit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/file_write_lock.h"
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

// A file made anew, written whole beside its name (held while it is
// written, so that nobody takes it for a leftover); its hidden name, empty
// when it could not be written.
QString WriteBeside(const FilePlan& plan) {
  const QString beside = HiddenNameBeside(plan.path);
  QFile file(beside);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return {};
  const FileWriteLock hold(file.handle(), 0);
  if (ApplyOps(file, plan, {}, true)) return beside;
  file.remove();
  return {};
}

bool WriteInto(const FilePlan& plan, const std::function<void()>& between, bool sync) {
  QFile file(plan.path);
  // A file written into is there: its guard kept anyone from removing it.
  if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) return false;
  return ApplyOps(file, plan, between, sync);
}

// What the file holds where the plan writes; for a file made anew or
// removed, whether it is there and the hidden name it will keep meanwhile.
bool ReadBefore(const FilePlan& plan, FileBefore* before) {
  before->path = plan.path;
  before->replaced = plan.replace;
  if (plan.replace) {
    before->existed = QFileInfo::exists(plan.path);
    if (before->existed) before->keptAs = HiddenNameBeside(plan.path);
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
bool SwapIn(const FilePlan& plan, const FileBefore& before, const QString& beside) {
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
  const auto tell = [&](const QString& where) {
    if (point) point(where);
  };
  if (plans.empty()) return Outcome::Success();
  for (const FilePlan& plan : plans) {
    RemoveLeftoverSaves(plan.path);
    SettleLeftJournals(plan.path);
  }
  std::vector<FileBefore> befores(plans.size());
  for (size_t i = 0; i < plans.size(); ++i)
    if (!ReadBefore(plans[i], &befores[i])) return NotWritten(plans[i].path);
  // The files made anew are written whole beside their names first:
  // nothing anyone reads has changed yet.
  std::vector<QString> beside(plans.size());
  const auto dropBeside = [&] {
    for (QString& b : beside)
      if (!b.isEmpty()) QFile::remove(b);
  };
  for (size_t i = 0; i < plans.size(); ++i) {
    if (!plans[i].replace || !plans[i].existsAfter) continue;
    beside[i] = WriteBeside(plans[i]);
    if (beside[i].isEmpty()) {
      dropBeside();
      return NotWritten(plans[i].path);
    }
  }
  // The journal is named in the guards only once it is whole on the disk:
  // a journal its guards name that does not read whole was damaged after.
  CommitJournal journal;
  const bool journaled = !OneWriteInOnePage(plans);
  // The journal goes once no guard names it.
  const auto letGo = [&] {
    bool all = true;
    for (CommitGuard* guard : guards) all = guard->NameJournal(QString()) && all;
    if (all) journal.Remove();
    else journal.Keep();
  };
  if (journaled) {
    if (!journal.Write(CommitJournal::NameBeside(plans.front().path), befores)) {
      journal.Remove();
      dropBeside();
      return NotWritten(plans.front().path);
    }
    for (CommitGuard* guard : guards)
      if (!guard->NameJournal(journal.Path())) {
        letGo();
        dropBeside();
        return NotWritten(guard->DataPath());
      }
    tell(QStringLiteral("giornale"));
  }
  // From here a failure puts every file back.
  const auto undo = [&](const QString& path) {
    dropBeside();
    if (PutBack(befores, nullptr)) {
      if (journaled) letGo();
      RemoveKeptFiles(befores);
    } else {
      // Left to the journal, named in the guards: whoever comes next puts
      // the files back.
      journal.Keep();
      for (CommitGuard* guard : guards) guard->Keep();
    }
    return NotWritten(path);
  };
  for (size_t i = 0; i < plans.size(); ++i) {
    if (plans[i].replace) continue;
    const QString k = QString::number(i + 1);
    if (!WriteInto(plans[i], [&] { tell(QStringLiteral("dentro il file ") + k); }, journaled))
      return undo(plans[i].path);
    tell(QStringLiteral("file ") + k);
  }
  for (size_t i = 0; i < plans.size(); ++i) {
    if (!plans[i].replace) continue;
    if (!SwapIn(plans[i], befores[i], beside[i])) return undo(plans[i].path);
    beside[i].clear();
    tell(QStringLiteral("file ") + QString::number(i + 1));
  }
  tell(QStringLiteral("fine"));
  // The commit stands once a guard no longer names its journal: from then
  // on nobody puts it back.
  if (journaled) {
    if (!guards.front()->NameJournal(QString())) return undo(guards.front()->DataPath());
    letGo();
  }
  tell(QStringLiteral("fatto"));
  RemoveKeptFiles(befores);
  return Outcome::Success();
}

}  // namespace crv
