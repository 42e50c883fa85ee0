/*
 * Ties one level of the connection's nested transaction to a scope, so that leaving early undoes
 * its work. began_ and ended_ together tell whether the level is open; one that did not begin or
 * has already ended is not rolled back again.
 */
#include "data/nested_transaction.h"

#include "data/ado_connection.h"

namespace crv {

NestedTransaction::NestedTransaction(TMAdoConnection& connection, TransactionStart start) : connection_(connection) {
  began_ = connection_.BeginNested(start == TransactionStart::Deferred, start == TransactionStart::Savepoint);
}

NestedTransaction::~NestedTransaction() {
  if (Open()) connection_.RollbackNested();
}

Outcome NestedTransaction::BeginFailure() const {
  return Outcome::FailureOr(connection_.LastError(),
                            QStringLiteral("Impossibile avviare la transazione del database"));
}

Outcome NestedTransaction::Commit() {
  if (!began_) return BeginFailure();
  if (ended_) return Outcome::Failure(QStringLiteral("Transazione già chiusa"));
  // Set before the attempt, so after a refused commit the destructor does not call RollbackNested.
  ended_ = true;
  if (connection_.CommitNested()) return Outcome::Success();
  return Outcome::FailureOr(connection_.LastError(),
                            QStringLiteral("Impossibile confermare la transazione del database"));
}

bool NestedTransaction::Rollback() {
  if (!Open()) return true;
  ended_ = true;
  return connection_.RollbackNested();
}

}  // namespace crv
