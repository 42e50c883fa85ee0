#include "taxforms/engine/commit_guard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/file.h>

#include "platform/file_write_lock.h"
#include "platform/file_writeback.h"
#include "platform/sleeper.h"
#include "taxforms/engine/commit_journal.h"
#include "taxforms/engine/commit_leftovers.h"
#include "taxforms/engine/earlier_journal.h"
#include "taxforms/engine/file_commit.h"

namespace crv {
namespace {

// How long a finisher waits for another that is settling the same commit.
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

QString PendingPathFor(const QString& dataPath) {
  const QFileInfo data(dataPath);
  return data.absolutePath() + QStringLiteral("/.") + data.fileName() + QStringLiteral(".pending");
}

// A commit's mark on a data file it waits for (the pending file locked
// exclusive), let go (and removed) when it ends.
class WaitingWriter {
 public:
  ~WaitingWriter() { Release(); }
  // Never waits: false while another commit marks the file.
  bool Take(const QString& dataPath) {
    path_ = PendingPathFor(dataPath);
    auto file = std::make_unique<QFile>(path_);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
    if (::flock(file->handle(), LOCK_EX | LOCK_NB) != 0 || !IsNamedFile(file->handle(), path_)) return false;
    file_ = std::move(file);
    return true;
  }
  bool Held() const { return file_ != nullptr; }
  void Release() {
    if (!file_) return;
    if (IsNamedFile(file_->handle(), path_)) QFile::remove(path_);
    file_.reset();
  }

 private:
  QString path_;
  std::unique_ptr<QFile> file_;
};

// A commit waits to write the data file.
bool WriterWaits(const QString& dataPath) {
  QFile pending(PendingPathFor(dataPath));
  if (!pending.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  if (::flock(pending.handle(), LOCK_SH | LOCK_NB) != 0) return errno == EWOULDBLOCK;
  ::flock(pending.handle(), LOCK_UN);
  return false;
}

}  // namespace

QString JournalNamedBy(const QString& dataPath) {
  QFile guard(CommitGuard::PathFor(dataPath));
  return guard.open(QIODevice::ReadOnly) ? QString::fromUtf8(guard.readAll()).trimmed() : QString();
}

bool StopNaming(const QString& dataPath, const QString& journal) {
  if (JournalNamedBy(dataPath) != journal) return true;
  const QString path = CommitGuard::PathFor(dataPath);
  QFile guard(path);
  if (!guard.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return false;
  if (::flock(guard.handle(), LOCK_EX | LOCK_NB) != 0) return false;
  if (!IsNamedFile(guard.handle(), path)) return true;
  if (QString::fromUtf8(guard.readAll()).trimmed() != journal) return true;
  // Nobody else holds it: it goes, as its last holder lets it go.
  return guard.resize(0) && SyncToDisk(guard) && QFile::remove(path);
}

namespace {

Outcome Unsettled(const QString& journal, const QString& why) {
  return Outcome::Failure(FailureKind::Damaged, QStringLiteral("Il salvataggio interrotto non può essere annullato: il giornale ") +
                                                    Native(journal) + QLatin1Char(' ') + why +
                                                    QStringLiteral(". I file sono lasciati come sono."));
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
// killed commit and settled it: try again.
Outcome CommitGuard::TakeOnce(int waitMs, GuardMode mode, bool* again) {
  *again = false;
  if (mode == GuardMode::SharedBehindWriters && WriterWaits(dataPath_)) return InUseElsewhere(dataPath_);
  auto file = std::make_unique<QFile>(path_);
  if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
    if (mode == GuardMode::Exclusive)
      return Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Impossibile scrivere il file ") + Native(dataPath_));
    // A reader of a folder it may not write (a declaration shown from
    // read-only media, a folder not there) reads unguarded: nobody commits
    // there either.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return Outcome::Success();
  }
  const int operation = mode == GuardMode::Exclusive ? LOCK_EX : LOCK_SH;
  if (!LockWithin(file->handle(), operation, waitMs)) return InUseElsewhere(dataPath_);
  if (!IsNamedFile(file->handle(), path_)) {
    *again = true;
    return Outcome::Success();
  }
  file_ = std::move(file);
  mode_ = mode;
  const QString journal = Journal();
  if (journal.isEmpty()) return Outcome::Success();
  // A commit was killed under this guard: it is settled before anything
  // else; a reader lets go and settles it holding the guard alone.
  if (mode != GuardMode::Exclusive) {
    Keep();
    CommitGuard settling;
    if (Outcome settled = settling.Take(dataPath_, waitMs, GuardMode::Exclusive); !settled) return settled;
    *again = true;
    return Outcome::Success();
  }
  if (Outcome settled = FinishJournal(journal, *this); !settled) {
    Keep();
    return settled;
  }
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
  // A reader that finds a guard file is the next to meet what a killed
  // commit may have left in the folder (one held by a living holder stays).
  const bool reading = std::none_of(files.begin(), files.end(), [](const auto& f) { return f.second == GuardMode::Exclusive; });
  if (reading)
    for (const auto& [path, mode] : files)
      if (QFileInfo::exists(CommitGuard::PathFor(path))) RemoveLeftovers(QFileInfo(path).absolutePath());
  // The bound counts the pauses (tests count them rather than sleep) or
  // the time gone, whichever is more: a window polling at its own pace
  // makes no pauses.
  QElapsedTimer clock;
  clock.start();
  qint64 paused = 0;
  int pause = 1;
  QString busy;
  Outcome answer = Outcome::Success();
  // The files it writes, marked while they keep it waiting.
  std::vector<WaitingWriter> marks(files.size());
  const auto mark = [&] {
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i].second == GuardMode::Exclusive && !marks[i].Held()) marks[i].Take(files[i].first);
  };
  // Tries for up to ms; true once there is an answer: every guard held, a
  // refusal other than a busy file, or a busy file past the bound.
  const std::function<bool(int)> answered = [&](int ms) {
    for (int spent = 0;; pause = pause < 8 ? pause * 2 : pause) {
      answer = TakeAllOnce(files, guards, &busy);
      if (!answer.IsBusy() || qMax(paused, clock.elapsed()) >= waitMs) return true;
      mark();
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

namespace {

// What the commit left beside its files (the old files, copies written
// to take their names, its claims of free records) goes while the guard
// held still names the journal; then the journal goes once no guard of its
// files names it: the guard held first, then the others (those another
// settler holds are its own to let go).
Outcome LetGoOfJournal(const QString& journal, CommitGuard& held, const std::vector<FileBefore>& befores) {
  RemoveKeptFiles(befores);
  for (const FileBefore& b : befores) RemoveLeftBeside(b.path);
  if (!held.NameJournal(QString())) return Outcome::Success();  // named still: whoever comes next
  bool named = false;
  for (const FileBefore& b : befores)
    if (b.path != held.DataPath() && !StopNaming(b.path, journal)) named = true;
  if (!named) {
    QFile::remove(journal);
    SyncFolderOf(journal);
  }
  return Outcome::Success();
}

}  // namespace

Outcome FinishJournal(const QString& journal, CommitGuard& held) {
  const bool earlier = IsEarlierJournalName(journal);
  QFile file(journal);
  if (!file.open(QIODevice::ReadOnly)) {
    if (QFileInfo::exists(journal))
      return Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Il giornale ") + Native(journal) +
                                                            QStringLiteral(" di un salvataggio interrotto non è leggibile"));
    // This release writes its journal whole before any guard names it and
    // removes it only once none does: one that is not there was taken
    // away. The earlier release named its guards first and removed its
    // journal before letting go of them: its commit never began, or ended.
    return earlier ? FinishEarlierJournal(journal, {}, held) : Unsettled(journal, QStringLiteral("non si trova"));
  }
  const FileWriteLock lock(file.handle(), kJournalWaitMs);
  if (!lock.Held()) return InUseElsewhere(journal);
  if (!IsNamedFile(file.handle(), journal))
    return earlier ? FinishEarlierJournal(journal, {}, held) : Unsettled(journal, QStringLiteral("non si trova"));
  const QByteArray bytes = file.readAll();
  if (earlier && !CommitJournal::IsCurrent(bytes)) return FinishEarlierJournal(journal, bytes, held);
  std::vector<FileBefore> befores;
  if (!CommitJournal::Read(bytes, &befores)) return Unsettled(journal, QStringLiteral("è danneggiato"));
  // Its guards are named one by one once it is whole, before any file is
  // touched, and the commit stands once one of them is no more: all of
  // them naming it is a commit under way, whose files go back.
  bool underWay = true;
  for (const FileBefore& b : befores) underWay = underWay && JournalNamedBy(b.path) == journal;
  QString failed;
  if (underWay && !PutBack(befores, &failed))
    return Outcome::Failure(FailureKind::InputOutput,
                            QStringLiteral("Impossibile annullare il salvataggio interrotto del file ") + Native(failed));
  return LetGoOfJournal(journal, held, befores);
}

}  // namespace crv
