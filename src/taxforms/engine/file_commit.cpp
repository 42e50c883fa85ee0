#include "taxforms/engine/file_commit.h"

#include <QDir>
#include <QFile>

#include "taxforms/engine/data_file_writes.h"

namespace crv {
namespace {

constexpr qint64 kPageSize = 4096;

bool OneWriteInOnePage(const std::vector<FilePlan>& plans) {
  if (plans.size() != 1 || plans.front().replace || plans.front().ops.size() != 1) return false;
  const FileOp& op = plans.front().ops.front();
  return op.emptyRecords == 0 && !op.bytes.isEmpty() && op.at / kPageSize == (op.at + op.bytes.size() - 1) / kPageSize;
}

// What a file written into held where the commit writes, to put it back.
struct HeldBefore {
  QString path;
  qint64 size = -1;
  std::vector<std::pair<qint64, QByteArray>> bytes;
};

bool ReadBefore(const FilePlan& plan, HeldBefore* before) {
  QFile file(plan.path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  before->path = plan.path;
  before->size = file.size();
  for (const FileOp& op : plan.ops) {
    if (op.at >= before->size) continue;
    const qint64 length = op.emptyRecords > 0 ? op.emptyRecords * op.recordSize : op.bytes.size();
    if (!file.seek(op.at)) return false;
    before->bytes.emplace_back(op.at, file.read(qMin(length, before->size - op.at)));
  }
  return file.error() == QFileDevice::NoError;
}

bool PutBack(const HeldBefore& before) {
  QFile file(before.path);
  if (before.size < 0 || !file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
  bool put = true;
  for (const auto& [at, bytes] : before.bytes) put = file.seek(at) && file.write(bytes) == bytes.size() && put;
  return file.resize(before.size) && SyncToDisk(file) && put;
}

Outcome NotWritten(const QString& path) {
  return Outcome::Failure(FailureKind::InputOutput,
                          QStringLiteral("Impossibile scrivere il file ") + QDir::toNativeSeparators(path));
}

}  // namespace

Outcome CommitPlans(const std::vector<FilePlan>& plans, const std::vector<CommitGuard*>& guards,
                    const CommitPoint& point) {
  const auto tell = [&](const QString& where) {
    if (point) point(where);
  };
  if (plans.empty()) return Outcome::Success();
  for (const FilePlan& plan : plans) RemoveLeftoverSaves(plan.path);
  // The journal is named in the guards only once it is whole on the disk:
  // a journal its guards name that does not read whole was damaged after.
  CommitJournal journal;
  if (!OneWriteInOnePage(plans)) {
    const QString name = CommitJournal::NameBeside(plans.front().path);
    if (!journal.Write(name, plans)) {
      journal.Remove();
      return NotWritten(plans.front().path);
    }
    for (CommitGuard* guard : guards)
      if (!guard->NameJournal(name)) {
        // The guards named already find no journal: nothing was written.
        journal.Remove();
        return NotWritten(guard->DataPath());
      }
    tell(QStringLiteral("giornale"));
  }
  // The files made anew are written whole beside their names first:
  // nothing anyone reads has changed yet.
  std::vector<QString> beside(plans.size());
  std::vector<HeldBefore> written;
  const auto undo = [&](const QString& path) {
    bool putBack = true;
    for (auto it = written.rbegin(); it != written.rend(); ++it) putBack = PutBack(*it) && putBack;
    for (const QString& b : beside)
      if (!b.isEmpty()) QFile::remove(b);
    if (putBack) {
      journal.Remove();
    } else {
      // What was written could not be put back: the journal stays, named
      // in the guards, for whoever comes next to finish the commit.
      journal.Keep();
      for (CommitGuard* guard : guards) guard->Keep();
    }
    return NotWritten(path);
  };
  for (size_t i = 0; i < plans.size(); ++i) {
    if (!plans[i].replace || !plans[i].existsAfter) continue;
    beside[i] = WriteBeside(plans[i], {});
    if (beside[i].isEmpty()) return undo(plans[i].path);
  }
  for (size_t i = 0; i < plans.size(); ++i) {
    if (plans[i].replace) continue;
    const QString k = QString::number(i + 1);
    HeldBefore before;
    const bool read = ReadBefore(plans[i], &before);
    if (read) written.push_back(before);
    if (!read || !WriteInto(plans[i], [&] { tell(QStringLiteral("dentro il file ") + k); }, journal.Open()))
      return undo(plans[i].path);
    tell(QStringLiteral("file ") + k);
  }
  for (size_t i = 0; i < plans.size(); ++i) {
    if (!plans[i].replace) continue;
    if (!PutInPlace(plans[i], beside[i])) return undo(plans[i].path);
    beside[i].clear();
    tell(QStringLiteral("file ") + QString::number(i + 1));
  }
  tell(QStringLiteral("fine"));
  journal.Remove();
  return Outcome::Success();
}

}  // namespace crv
