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
class NestedTransaction {
 public:
  explicit NestedTransaction(TMAdoConnection& connection);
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
