#pragma once
#include <QString>

#include <functional>

#include "platform/held_file.h"

namespace crv {

// The files an exchange run writes before they are whole (a copy being
// checked, a transfer being built, a package being unpacked) carry the
// run's tag in their names, <prefix><tag>-<random>[<suffix>], the tag being
// <station>-<process>-<run>. While the run lives it holds the named lock
// "LAVORO-<tag>" of the data root; a later run that can take that lock
// knows the writer is gone, at this or any other workstation, and removes
// what it left. What a live run writes is never touched.
class ExchangeRun {
 public:
  ExchangeRun();
  ~ExchangeRun();
  ExchangeRun(const ExchangeRun&) = delete;
  ExchangeRun& operator=(const ExchangeRun&) = delete;

  // False when the lock could not be taken: the run must then write no
  // working file, which a later run would take for a dead one's.
  bool Held() const { return lock_.IsOpen(); }
  // The failure to report when it is not held.
  QString LockFailure() const;
  const QString& Tag() const { return tag_; }

  // A new empty file of folder, prefix + tag + "-XXXXXX" + suffix, readable
  // by the other workstations; empty when it cannot be made.
  QString ReserveFile(const QString& folder, const QString& prefix, const QString& suffix) const;
  // A new folder of folder, prefix + tag + "-XXXXXX"; empty when it cannot
  // be made.
  QString MakeFolder(const QString& folder, const QString& prefix) const;

 private:
  QString tag_;
  HeldFile lock_;
};

// Calls handle for every entry of folder (file or folder, hidden ones
// included) named after a dead run under prefix, while that run's lock is
// held, then lets the lock go with its file. Entries of live runs and names
// without a run's tag are left alone.
void ForEachDeadRunLeftover(const QString& folder, const QString& prefix,
                            const std::function<void(const QString& path)>& handle);
// The same, removing each entry: a file with the journal beside it, a folder
// with everything it holds.
void RemoveDeadRunLeftovers(const QString& folder, const QString& prefix);

// Removes the super-journals of database (<database>-mj...) that no journal
// leans on any more: a process killed while committing two databases at
// once leaves one that SQLite never removes. A super-journal is kept while
// a journal it lists is there and names it (opening that database rolls it
// back and SQLite then removes the super-journal itself). The caller holds the
// database's write lock (its write transaction is open), or the database
// does not exist and the caller holds the lock of whoever would create it,
// so that no commit of it is under way.
void RemoveOrphanSuperJournals(const QString& database);

}  // namespace crv
