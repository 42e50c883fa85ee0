#include "taxforms/engine/commit_guard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <sys/file.h>

#include "platform/file_write_lock.h"
#include "platform/sleeper.h"
#include "taxforms/engine/commit_journal.h"

namespace crv {
namespace {

// How long a finisher waits for another that is finishing the same commit.
constexpr int kJournalWaitMs = 10'000;

// The lock of that mode on the open guard, waiting at most waitMs; false
// when it is held against it still (or cannot be had at all).
bool LockWithin(int fd, int operation, int waitMs) {
  int waited = 0;
  for (int pause = 1;; pause = pause < 8 ? pause * 2 : pause) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (waited >= waitMs) return false;
    PauseMs(pause);
    waited += pause;
  }
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// The journal a data file's guard names, read without taking it.
QString GuardContent(const QString& dataPath) {
  QFile guard(CommitGuard::PathFor(dataPath));
  return guard.open(QIODevice::ReadOnly) ? QString::fromUtf8(guard.readAll()).trimmed() : QString();
}

}  // namespace

QString HeldElsewhereText(const QString& dataPath) {
  return QStringLiteral("il file ") + Native(dataPath) + QStringLiteral(" è in uso da un altro posto di lavoro");
}

Outcome InUseElsewhere(const QString& dataPath) {
  QString text = HeldElsewhereText(dataPath);
  text[0] = text.at(0).toUpper();
  return Outcome::Failure(FailureKind::Busy, text);
}

CommitGuard::CommitGuard() = default;
CommitGuard::~CommitGuard() { Release(); }
CommitGuard::CommitGuard(CommitGuard&& other) noexcept = default;

QString CommitGuard::PathFor(const QString& dataPath) {
  const QFileInfo data(dataPath);
  return data.absolutePath() + QStringLiteral("/.") + data.fileName() + QStringLiteral(".commit");
}

// One try: the guard file opened and locked in that mode. again: it was
// removed meanwhile (its holder let it go), or a shared holder met a
// killed commit and finished it: try again.
Outcome CommitGuard::TakeOnce(int waitMs, GuardMode mode, bool* again) {
  *again = false;
  auto file = std::make_unique<QFile>(path_);
  if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
    if (mode == GuardMode::Exclusive)
      return Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Impossibile scrivere il file ") + Native(dataPath_));
    // A reader of a folder it may not write (a declaration shown from
    // read-only media, a folder not there) reads unguarded: nobody commits
    // there either.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return Outcome::Success();
  }
  const int operation = mode == GuardMode::Shared ? LOCK_SH : LOCK_EX;
  if (!LockWithin(file->handle(), operation, waitMs)) return InUseElsewhere(dataPath_);
  if (!IsNamedFile(file->handle(), path_)) {
    *again = true;
    return Outcome::Success();
  }
  file_ = std::move(file);
  mode_ = mode;
  const QString journal = Journal();
  if (journal.isEmpty()) return Outcome::Success();
  // A commit was killed under this guard: it is finished before anything
  // else; a reader lets go and finishes it holding the guard alone.
  if (mode == GuardMode::Shared) {
    Keep();
    CommitGuard finisher;
    if (Outcome finished = finisher.Take(dataPath_, waitMs, GuardMode::Exclusive); !finished) return finished;
    *again = true;
    return Outcome::Success();
  }
  if (Outcome finished = FinishJournal(journal); !finished) {
    Keep();
    return finished;
  }
  NameJournal(QString());
  return Outcome::Success();
}

Outcome CommitGuard::Take(const QString& dataPath, int waitMs, GuardMode mode) {
  Release();
  dataPath_ = dataPath;
  path_ = PathFor(dataPath);
  for (int attempt = 0; attempt < 64; ++attempt) {
    bool again = false;
    const Outcome taken = TakeOnce(waitMs, mode, &again);
    if (!taken || !again) return taken;
  }
  return InUseElsewhere(dataPath);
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
  // The last holder removes it, holding it alone: nobody can take the old
  // file once a newcomer took a new one.
  const int fd = file_->handle();
  const bool alone = mode_ == GuardMode::Exclusive || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (alone && IsNamedFile(fd, path_)) QFile::remove(path_);
  file_.reset();  // closing lets the lock go
}

void CommitGuard::Keep() { file_.reset(); }

namespace {

// One try at every guard, in their order; the failure of the first that
// could not be had (its file in busy), none held then.
Outcome TakeAllOnce(const std::vector<std::pair<QString, GuardMode>>& files, std::vector<CommitGuard>* guards,
                    QString* busy) {
  guards->clear();
  guards->resize(files.size());
  for (size_t i = 0; i < files.size(); ++i)
    if (Outcome refused = (*guards)[i].Take(files[i].first, 0, files[i].second); !refused) {
      guards->clear();
      *busy = files[i].first;
      return refused;
    }
  return Outcome::Success();
}

}  // namespace

Outcome TakeGuards(const std::vector<std::pair<QString, GuardMode>>& files, int waitMs,
                   std::vector<CommitGuard>* guards, const FileWait* wait) {
  // The bound counts the pauses (tests count them rather than sleep) or
  // the time gone, whichever is more: a window polling at its own pace
  // makes no pauses.
  QElapsedTimer clock;
  clock.start();
  qint64 paused = 0;
  int pause = 1;
  QString busy;
  Outcome answer = Outcome::Success();
  // Tries for up to ms; true once there is an answer: every guard held, a
  // refusal other than a busy file, or a busy file past the bound.
  const std::function<bool(int)> answered = [&](int ms) {
    for (int spent = 0;; pause = pause < 8 ? pause * 2 : pause) {
      answer = TakeAllOnce(files, guards, &busy);
      if (!answer.IsBusy() || qMax(paused, clock.elapsed()) >= waitMs) return true;
      if (spent >= ms) return false;
      const int now = qMin(pause, ms - spent);
      PauseMs(now);
      paused += now;
      spent += now;
    }
  };
  if (answered(wait ? kQuietWaitMs : waitMs)) return answer;
  if (!wait) return answer;
  if (!(*wait)(busy, answered, FileWaitCause::HeldElsewhere)) {
    guards->clear();
    return Outcome::Failure(FailureKind::Stopped, HeldElsewhereText(busy));
  }
  return answer;
}

Outcome FinishInterruptedCommit(const QString& dataPath) {
  if (!QFileInfo::exists(CommitGuard::PathFor(dataPath))) return Outcome::Success();
  CommitGuard guard;
  const Outcome taken = guard.Take(dataPath, 0);
  // Held: a commit under way, or readers, end by themselves.
  return taken.IsBusy() ? Outcome::Success() : taken;
}

Outcome FinishJournal(const QString& journal) {
  QFile file(journal);
  if (!file.open(QIODevice::ReadOnly)) {
    if (!QFileInfo::exists(journal)) return Outcome::Success();  // finished already
    return Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Il giornale ") + Native(journal) +
                                                          QStringLiteral(" di un salvataggio interrotto non è leggibile"));
  }
  const FileWriteLock lock(file.handle(), kJournalWaitMs);
  if (!lock.Held()) return InUseElsewhere(journal);
  if (!IsNamedFile(file.handle(), journal)) return Outcome::Success();  // finished meanwhile
  std::vector<FilePlan> plans;
  if (!CommitJournal::Read(file, &plans))
    return Outcome::Failure(FailureKind::Damaged,
                            QStringLiteral("Il salvataggio interrotto non può essere completato: il giornale ") +
                                Native(journal) + QStringLiteral(" è danneggiato. I file sono lasciati come sono."));
  // Its guards are named one by one once it is whole, before any file is
  // touched: one that does not name it is a commit killed before it began,
  // whose files are as they were. Those that name it keep everyone else
  // off their files until it is finished.
  for (const FilePlan& plan : plans)
    if (GuardContent(plan.path) != journal) {
      QFile::remove(journal);
      return Outcome::Success();
    }
  for (const FilePlan& plan : plans)
    if (!ApplyPlan(plan))
      return Outcome::Failure(FailureKind::InputOutput,
                              QStringLiteral("Impossibile completare il salvataggio interrotto del file ") +
                                  Native(plan.path));
  QFile::remove(journal);
  // The guards its commit named it in, unless someone holds one again.
  for (const FilePlan& plan : plans) {
    CommitGuard other;
    if (other.Take(plan.path, 0)) other.Release();
  }
  return Outcome::Success();
}

}  // namespace crv
