/*
 * Puts or clears the single mark of a saved document. The mark found decides which table is
 * updated and whose hold is checked; a requested mark is then also compared with the version the
 * caller last saw. The notice of a mark taken over is held back until the commit succeeds.
 */
#include "entry/engine/document_lock.h"

#include "books/company_context.h"
#include "data/held_rows.h"
#include "data/nested_transaction.h"
#include "data/operator_sessions.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/document_mark.h"

namespace crv {

Outcome LockDocument(CompanyContext& company, qint64 iddoc, DocumentLockMode mode, const DocumentAsSeen* seen,
                     bool* moved, Notices* released) {
  if (moved) *moved = false;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  DocumentMark held;
  if (Outcome r = ReadDocumentMark(company, iddoc, &held); !r) return r;
  if (!held.found) {
    // Freeing a document already gone succeeds: there is no mark left to clear.
    if (mode == DocumentLockMode::Free) return tx.Commit();
    return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Documento non trovato"));
  }
  Notices gone;
  if (mode != DocumentLockMode::Free)
    if (Outcome r = RefuseOtherOperatorsMark(company, held, &gone); !r) return r;
  if (mode != DocumentLockMode::Free && seen && moved) {
    const Outcome same = CheckDocumentAsSeen(company.Connection(), *seen);
    // A changed document does not stop the marking, it only sets *moved; another failure returns
    // before the update.
    if (!same && same.kind() != FailureKind::Changed) return same;
    *moved = !same;
  }
  Prepared mark(company.Connection(),
                QStringLiteral("UPDATE %1 SET STATMODE = ?, STATOP = ? WHERE IDDOC = ?").arg(held.table));
  const bool freeing = mode == DocumentLockMode::Free;
  if (!mark.Execute({int(mode), freeing ? QString::fromLatin1(kFreeRowHolder) : company.OperatorCode(), iddoc}))
    return Outcome::Failure(mark.Error());
  if (Outcome r = tx.Commit(); !r) return r;
  if (released) *released << gone;
  return Outcome::Success();
}

}  // namespace crv
