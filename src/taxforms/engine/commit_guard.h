#pragma once
#include <QFile>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/file_wait.h"

namespace crv {

// How long a commit, or a run starting to read, waits for another station
// holding a file's guard against it.
inline constexpr int kGuardWaitMs = 10'000;

// Who holds a data file's guard: the one commit that writes the file
// (exclusive), or any number of readers that want it whole while they read
// it (shared): a run holds it from its first read of the file until it lets
// go of what it read, a commit for the files it only read. A commit that
// waits for the readers of a file it writes marks the file meanwhile (the
// hidden file ".<name>.pending", locked): a reader that holds no guard yet
// (a run beginning to read, a read outside runs) takes the file only after
// that commit (SharedBehindWriters), so that the commit waits only for the
// readers already in, which go on reading whatever they need.
enum class GuardMode { Exclusive, Shared, SharedBehindWriters };

// The guard of a data file: the hidden file ".<name>.commit" beside it,
// locked (flock) by its holders, in this or any other process; it exists
// only while someone holds it, or after a commit was killed. While a commit
// that writes several files is under way its guards name its journal, so
// that whoever meets a guard left by a killed commit finishes that commit
// first (FinishInterruptedCommit).
class CommitGuard {
 public:
  CommitGuard();
  ~CommitGuard();
  CommitGuard(CommitGuard&&) noexcept;
  CommitGuard& operator=(CommitGuard&&) = delete;

  static QString PathFor(const QString& dataPath);

  // Takes the guard of the data file, waiting at most waitMs for those
  // holding it against mode. Exclusive: a killed commit it names is
  // settled first (FinishJournal). Shared: one it names is settled (taking
  // it exclusive for that moment) before it is held. The failure: held
  // still, or a commit waiting for it (Busy, InUseElsewhere), the folder
  // not writable, or a killed commit that cannot be settled (its journal
  // damaged or missing, a file that cannot be put back).
  Outcome Take(const QString& dataPath, int waitMs, GuardMode mode = GuardMode::Exclusive);
  bool Held() const { return file_ != nullptr; }
  const QString& DataPath() const { return dataPath_; }
  // The journal it names, empty for none.
  QString Journal();
  bool NameJournal(const QString& journal);
  // Lets go of it; the guard file goes with the last holder unless it names
  // a journal still to be finished (Keep).
  void Release();
  // Lets go of it leaving the guard file as it is: it names a journal that
  // whoever comes next must finish.
  void Keep();

 private:
  Outcome TakeOnce(int waitMs, GuardMode mode, bool* again);

  QString dataPath_;
  QString path_;
  std::unique_ptr<QFile> file_;
  GuardMode mode_ = GuardMode::Exclusive;
};

// Takes the guards of a commit's files all at once, or none: a guard held by
// another is never waited for while this holds one, so that commits and
// readers never wait on each other in a circle. Exclusive for the files it
// writes (marked as waited for while they are busy: new readers wait),
// shared for those it only read; the failure of the first that could not
// be had within waitMs (Busy: InUseElsewhere), nothing held.
// With a wait, one still held after kQuietWaitMs is waited for through it
// (the window shows that another station holds the file, and answers): an
// operator who gives up stops it (Stopped: HeldElsewhereText), nothing
// held.
Outcome TakeGuards(const std::vector<std::pair<QString, GuardMode>>& files, int waitMs,
                   std::vector<CommitGuard>* guards, const FileWait* wait = nullptr);

// The one refusal of a file another station holds.
Outcome InUseElsewhere(const QString& dataPath);
// What the operator who gave up waiting for it is told.
QString HeldElsewhereText(const QString& dataPath);

// A commit killed part-way through the data file: settled (its files put
// back) by whoever reads or writes the file next. Costs one look at the
// guard's name when there is nothing to settle. The failure: the commit
// cannot be settled (its journal damaged or missing, a file that cannot be
// put back): the files stay as they are, the journal and its guards too,
// and it is said which.
Outcome FinishInterruptedCommit(const QString& dataPath);

// Settles the commit whose journal the guard held names, when no living
// process holds the journal: when every guard of its files names it, the
// commit did not stand and every file is put back as the journal says;
// otherwise it never began, or it stood and was letting go. The guards
// then stop naming it (those another finisher holds are its own to let go)
// and the journal goes once none names it. A journal that does not read
// whole (damaged by the storage: guards name it only once it was written
// whole), or that is not there while a guard names it, or a file that
// cannot be put back, leaves everything as it is and says so. A journal of
// the earlier release is settled by that release's rule
// (FinishEarlierJournal).
Outcome FinishJournal(const QString& journal, CommitGuard& held);

// The journal a data file's guard names (empty: none), read without taking
// the guard.
QString JournalNamedBy(const QString& dataPath);
// The data file's guard no longer names the journal: true when it did not,
// or does no more; false when it still does (held by another that is
// settling it).
bool StopNaming(const QString& dataPath, const QString& journal);

}  // namespace crv
