#include "entry/engine/self_invoice_link.h"

#include "books/company_context.h"
#include "data/nested_transaction.h"
#include "entry/engine/document_lock.h"
#include "data/prepared_statements.h"

namespace crv {

Outcome LinkSelfInvoice(CompanyContext& company, qint64 purchase, qint64 selfInvoice) {
  if (Outcome r = LockVatDocument(company, purchase, DocumentLockMode::Change); !r) return r;
  Outcome linked = Outcome::Success();
  {
    NestedTransaction tx(company.Connection());
    if (!tx.Began()) {
      linked = tx.BeginFailure();
    } else {
      Prepared update(company.Connection(),
                      QStringLiteral("UPDATE MOVIVA SET OKLINKAUTOFT = -1, IDDOCAUTOFT = ? WHERE IDDOC = ? AND "
                                     "TIPOREG = '1'"));
      linked = update.Execute({selfInvoice, purchase}) ? tx.Commit() : Outcome::Failure(update.Error());
    }
  }
  const Outcome freed = LockVatDocument(company, purchase, DocumentLockMode::Free);
  return linked ? freed : linked;
}

qint64 LinkedSelfInvoice(CompanyContext& company, qint64 purchase) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ? AND OKLINKAUTOFT <> 0"));
  if (!read.Query({purchase}) || !read.Row()) return 0;
  return read.Int(0);
}

}  // namespace crv
