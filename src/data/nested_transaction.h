#pragma once
#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// One level of the connection's nested transaction, held by a scope: it
// rolls back when the scope ends without Commit. The outermost level begins
// with BEGIN IMMEDIATE; an inner level that rolls back makes the outermost
// commit fail, so a document is written whole or not at all.
//
//   NestedTransaction tx(db);
//   if (!tx.Began()) return tx.BeginFailure();
//   ... writes, returning early on failure ...
//   return tx.Commit();
//
// A connection with another database attached only to be read begins
// Deferred: an immediate start would take that database's write lock too
// and commit the two files together, through a super-journal.
//
// A Savepoint level inside an open transaction rolls back its own work only
// and leaves the outer level free to commit: a try whose failure is an
// answer, not a fault of the document. As the outermost level it begins
// immediate.
enum class TransactionStart { Immediate, Deferred, Savepoint };

class NestedTransaction {
 public:
  explicit NestedTransaction(TMAdoConnection& connection, TransactionStart start = TransactionStart::Immediate);
  ~NestedTransaction();
  NestedTransaction(const NestedTransaction&) = delete;
  NestedTransaction& operator=(const NestedTransaction&) = delete;

  bool Began() const { return began_; }
  // The failure to report when the level could not begin.
  Outcome BeginFailure() const;
  // Ends the level keeping its work; a refused commit (of the outermost
  // level) is a failure with the engine's reason.
  Outcome Commit();
  // Ends the level discarding its work; true when the engine agreed.
  bool Rollback();
  // True while the level is still open.
  bool Open() const { return began_ && !ended_; }

 private:
  TMAdoConnection& connection_;
  bool began_ = false;
  bool ended_ = false;
};

}  // namespace crv
