#pragma once
#include <QFile>
#include <QString>

#include <memory>

namespace crv {

class FileWriteLock;

// The guard of a data file: the hidden file ".<name>.commit" beside it,
// held (flock) by the one commit that writes the data file, in this or any
// other process; it exists only while a commit is under way, or after one
// was killed. While a commit that writes several files is under way its
// guards name its journal, so that whoever meets a guard left by a killed
// commit finishes that commit first (FinishInterruptedCommit).
class CommitGuard {
 public:
  CommitGuard();
  ~CommitGuard();
  CommitGuard(const CommitGuard&) = delete;
  CommitGuard& operator=(const CommitGuard&) = delete;

  static QString PathFor(const QString& dataPath);

  // Takes the guard of the data file, waiting at most waitMs for the commit
  // holding it; a killed commit it names is finished first. False when it
  // cannot be had: held still (Busy), or the folder is not writable.
  bool Take(const QString& dataPath, int waitMs);
  bool Held() const { return lock_ != nullptr; }
  bool Busy() const { return busy_; }
  // The journal it names, empty for none.
  QString Journal();
  bool NameJournal(const QString& journal);
  // Removes the guard file and lets it go.
  void Release();

 private:
  QString path_;
  std::unique_ptr<QFile> file_;
  std::unique_ptr<FileWriteLock> lock_;
  bool busy_ = false;
};

// A commit killed part-way through the data file: finished (its journal
// complete) or undone (its journal not yet complete; its files untouched),
// whoever reads or writes the file next. Costs one look at the guard's name
// when there is nothing to finish.
void FinishInterruptedCommit(const QString& dataPath);

// Finishes the commit whose journal is at path, when no living process
// holds it; removes the journal and the guards that name it.
void FinishJournal(const QString& journal);

}  // namespace crv
