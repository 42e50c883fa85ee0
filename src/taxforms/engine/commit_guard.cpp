#include "taxforms/engine/commit_guard.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <vector>

#include "platform/file_write_lock.h"
#include "taxforms/engine/commit_journal.h"

namespace crv {
namespace {

// How long a finisher waits for another that is finishing the same commit.
constexpr int kJournalWaitMs = 10'000;

}  // namespace

CommitGuard::CommitGuard() = default;
CommitGuard::~CommitGuard() { Release(); }

QString CommitGuard::PathFor(const QString& dataPath) {
  const QFileInfo data(dataPath);
  return data.absolutePath() + QStringLiteral("/.") + data.fileName() + QStringLiteral(".commit");
}

bool CommitGuard::Take(const QString& dataPath, int waitMs) {
  Release();
  busy_ = false;
  path_ = PathFor(dataPath);
  QElapsedTimer waited;
  waited.start();
  // The lock is on the file the name held when it was opened: one that was
  // removed meanwhile (its holder let it go) is opened again.
  for (int attempt = 0; attempt < 64; ++attempt) {
    auto file = std::make_unique<QFile>(path_);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
    auto lock = std::make_unique<FileWriteLock>(file->handle(), qMax<int>(0, waitMs - int(waited.elapsed())));
    if (!lock->Held()) {
      busy_ = true;
      return false;
    }
    if (!IsNamedFile(file->handle(), path_)) continue;
    file_ = std::move(file);
    lock_ = std::move(lock);
    // A commit killed under this guard is finished before anything else.
    if (const QString journal = Journal(); !journal.isEmpty()) {
      FinishJournal(journal);
      NameJournal(QString());
    }
    return true;
  }
  return false;
}

QString CommitGuard::Journal() {
  if (!file_ || !file_->seek(0)) return {};
  return QString::fromUtf8(file_->readAll()).trimmed();
}

bool CommitGuard::NameJournal(const QString& journal) {
  if (!file_) return false;
  const QByteArray bytes = journal.toUtf8();
  return file_->seek(0) && file_->write(bytes) == bytes.size() && file_->resize(bytes.size()) &&
         SyncToDisk(*file_);
}

void CommitGuard::Release() {
  if (!file_) return;
  if (lock_ && lock_->Held() && IsNamedFile(file_->handle(), path_)) QFile::remove(path_);
  lock_.reset();
  file_.reset();
}

void FinishInterruptedCommit(const QString& dataPath) {
  const QString guardPath = CommitGuard::PathFor(dataPath);
  if (!QFileInfo::exists(guardPath)) return;
  CommitGuard guard;
  guard.Take(dataPath, 0);  // held: a living commit is under way and ends by itself
}

void FinishJournal(const QString& journal) {
  QFile file(journal);
  if (!file.open(QIODevice::ReadOnly)) return;  // finished already
  const FileWriteLock lock(file.handle(), kJournalWaitMs);
  if (!lock.Held() || !IsNamedFile(file.handle(), journal)) return;
  std::vector<FilePlan> plans;
  if (CommitJournal::Read(file, &plans)) {
    for (const FilePlan& plan : plans) ApplyPlan(plan);
  }
  QFile::remove(journal);
  // The guards its commit named it in, unless a commit holds one again.
  for (const FilePlan& plan : plans) {
    CommitGuard other;
    if (other.Take(plan.path, 0)) other.Release();
  }
}

}  // namespace crv
