#include "data/short_reads.h"

namespace crv {

ShortReads::ShortReads(TMAdoConnection& connection, int readsPerTransaction)
    : connection_(connection), perTransaction_(readsPerTransaction > 0 ? readsPerTransaction : 1) {}

// A read's end keeps nothing: there is no failure to tell.
ShortReads::~ShortReads() { static_cast<void>(End()); }

Outcome ShortReads::Next() {
  if (open_ && reads_ < perTransaction_) {
    ++reads_;
    return Outcome::Success();
  }
  if (Outcome r = End(); !r) return r;
  open_.emplace(connection_, TransactionStart::Deferred);
  if (!open_->Began()) {
    const Outcome failure = open_->BeginFailure();
    open_.reset();
    return failure;
  }
  reads_ = 1;
  return Outcome::Success();
}

// Committed, never rolled back: inside a caller's transaction a level
// rolled back would make the caller's commit fail.
Outcome ShortReads::End() {
  if (!open_) return Outcome::Success();
  const Outcome r = open_->Commit();
  open_.reset();
  return r;
}

}  // namespace crv
