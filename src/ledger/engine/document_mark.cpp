/*
 * Reads, judges and clears the mark on a document's header row. ReadDocumentMark records which
 * table the mark came from, and FreeDocumentMark updates that same table; a document without a
 * header has found false, and the other two functions then do nothing and succeed.
 */
#include "ledger/engine/document_mark.h"

#include "books/company_context.h"
#include "data/held_rows.h"
#include "data/operator_sessions.h"
#include "data/prepared_statements.h"

namespace crv {

Outcome ReadDocumentMark(CompanyContext& company, qint64 iddoc, DocumentMark* mark) {
  *mark = DocumentMark();
  // Its VAT header first.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT 'MOVIVA', STATMODE, STATOP FROM MOVIVA WHERE IDDOC = ?1 UNION ALL "
                               "SELECT 'GIOCON', STATMODE, STATOP FROM GIOCON WHERE IDDOC = ?1 LIMIT 1"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  mark->found = true;
  mark->iddoc = iddoc;
  mark->table = read.Text(0);
  mark->mode = int(read.Int(1));
  mark->holder = read.Text(2).trimmed();
  return Outcome::Success();
}

Outcome RefuseOtherOperatorsMark(CompanyContext& company, const DocumentMark& mark, Notices* released) {
  if (!mark.found) return Outcome::Success();
  return MeetRowMark(mark.mode, mark.holder, company.OperatorCode(), released);
}

Outcome FreeDocumentMark(CompanyContext& company, const DocumentMark& mark) {
  if (!mark.found) return Outcome::Success();
  // The table name goes into the statement as text because a name cannot be bound; it must be one
  // of the two literals ReadDocumentMark selects.
  Prepared free(company.Connection(),
                QStringLiteral("UPDATE %1 SET STATMODE = 0, STATOP = ? WHERE IDDOC = ?").arg(mark.table));
  if (!free.Execute({QString::fromLatin1(kFreeRowHolder), mark.iddoc})) return Outcome::Failure(free.Error());
  return Outcome::Success();
}

}  // namespace crv
