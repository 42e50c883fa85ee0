/*
 * Reads the later of a document's two header stamps, and switches the company to received-package
 * writing for the length of a scope.
 */
#include "ledger/engine/document_version.h"

#include "books/company_context.h"
#include "data/prepared_statements.h"

namespace crv {

Outcome LatestDocumentStamp(CompanyContext& company, qint64 iddoc, QVariant* stamp) {
  *stamp = QVariant();
  // The max of two values is null if either is, so a missing stamp becomes '', which sorts below a
  // date; two of them leave *stamp null.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT max(coalesce((SELECT datetime(VARDAT) FROM GIOCON WHERE IDDOC = ?1), ''), "
                               "coalesce((SELECT datetime(VARDAT) FROM MOVIVA WHERE IDDOC = ?1), ''))"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (read.Row() && !read.Text(0).isEmpty()) *stamp = read.Text(0);
  return Outcome::Success();
}

WritingReceived::WritingReceived(CompanyContext& company) : company_(company), was_(company.WritesReceived()) {
  company_.SetWritesReceived(true);
}

// Puts back the former value rather than false, so an inner scope does not end the outer one.
WritingReceived::~WritingReceived() { company_.SetWritesReceived(was_); }

}  // namespace crv
