#include "exchange/engine/listed_document.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"

namespace crv {

void ReadListedDocument(const Prepared& row, ListedDocument* out) {
  out->sender = row.Text(0).trimmed();
  out->theirs = row.Int(1);
  out->here = row.Int(2);
  out->table = row.Text(3).trimmed();
  out->TIPOREG = row.Text(4).trimmed();
  out->DATREG = DateFromSql(row.Value(5));
  out->NRDOC = row.Text(6).trimmed();
  out->NRPROT = row.Int(7);
  out->DES = row.Text(8).trimmed();
  out->reason = row.Text(9).trimmed();
  out->package = row.Text(10).trimmed();
}

Outcome MapToSeenVersion(CompanyContext& company, const ListedDocument& doc, const QString& stamp, qint64 order) {
  Prepared store(company.Connection(),
                 QStringLiteral("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, VARDAT, NOTIMPORT, NRTRASF) "
                                "VALUES (?, 'IDDOC', ?, ?, ?, 0, ?) ON CONFLICT (FILIALE, TABNAME, ORIGID) DO UPDATE SET "
                                "DESTID = excluded.DESTID, VARDAT = excluded.VARDAT, NOTIMPORT = 0, NRTRASF = "
                                "excluded.NRTRASF"));
  if (!store.Execute({doc.sender, doc.theirs, doc.here, stamp.isEmpty() ? QVariant() : QVariant(stamp),
                      order > 0 ? QVariant(order) : QVariant()}))
    return FailureWithReason(QStringLiteral("IMP_IDDOC IDDOC %1").arg(doc.theirs), store.Error());
  return Outcome::Success();
}

}  // namespace crv
