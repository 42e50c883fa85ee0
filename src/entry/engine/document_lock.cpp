#include "entry/engine/document_lock.h"

#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {
const QString kFreeHolder = QStringLiteral("...");
}

Outcome LockVatDocument(CompanyContext& company, qint64 iddoc, DocumentLockMode mode) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (mode != DocumentLockMode::Free) {
    Prepared read(company.Connection(), QStringLiteral("SELECT STATMODE, STATOP FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    if (!read.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Documento non trovato"));
    const QString holder = read.Text(1).trimmed();
    if (read.Int(0) != 0 && holder != company.OperatorCode())
      return Outcome::Failure(QStringLiteral("Record bloccato dall' operatore: ") + holder);
  }
  Prepared mark(company.Connection(), QStringLiteral("UPDATE MOVIVA SET STATMODE = ?, STATOP = ? WHERE IDDOC = ?"));
  const bool freeing = mode == DocumentLockMode::Free;
  if (!mark.Execute({int(mode), freeing ? kFreeHolder : company.OperatorCode(), iddoc}))
    return Outcome::Failure(mark.Error());
  return tx.Commit();
}

}  // namespace crv
