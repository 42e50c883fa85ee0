#pragma once
#include <optional>

#include "common/outcome.h"
#include "data/nested_transaction.h"

namespace crv {

class TMAdoConnection;

// Many small reads of one connection (a look-up or two per document of a
// package) grouped into short read transactions. Outside a transaction
// every read takes and drops the file's shared lock, and with it tests for
// a hot journal and rereads the change counter: system calls that cost
// more than the look-up itself. A read transaction of readsPerTransaction
// reads takes the lock once, and the other workstations commit between
// two of them. Inside a caller's transaction the levels only nest.
//
//   ShortReads reads(db);
//   for (each document) {
//     if (Outcome r = reads.Next(); !r) return r;
//     ... its look-ups ...
//   }
class ShortReads {
 public:
  explicit ShortReads(TMAdoConnection& connection, int readsPerTransaction = 1024);
  // Ends the open transaction (it read only: ending it keeps nothing).
  ~ShortReads();
  ShortReads(const ShortReads&) = delete;
  ShortReads& operator=(const ShortReads&) = delete;

  // Before a read: begins a transaction when none is open, and a new one
  // after readsPerTransaction reads. Called between statements, never while
  // a read of the connection is still stepping (its transaction would end
  // under it).
  Outcome Next();
  // Ends the open transaction now (the next read begins another).
  Outcome End();

 private:
  TMAdoConnection& connection_;
  int perTransaction_;
  int reads_ = 0;
  std::optional<NestedTransaction> open_;
};

}  // namespace crv
