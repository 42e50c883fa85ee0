#include "exchange/engine/listed_document.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/document_map.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_tables.h"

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

Outcome WriteListedDocument(CompanyContext& company, const char* list, const ListedDocument& doc,
                            const QStringList& columns, const QVariantList& values, const QStringList& keptWhenNull) {
  DescribedRow row;
  row.table = QString::fromLatin1(list);
  row.key = QStringList{QStringLiteral("FILIALE"), QStringLiteral("ORIGID")};
  row.keyValues = {doc.sender, doc.theirs};
  row.doc = {doc.table, doc.TIPOREG, doc.NRDOC, doc.DES, doc.DATREG, doc.NRPROT};
  row.columns = QStringList{QStringLiteral("IDDOC"), QStringLiteral("MOTIVO"), QStringLiteral("DISCNAME")} + columns;
  row.values = QVariantList{doc.here, doc.reason.left(120), doc.package.left(60)} + values;
  row.keptWhenNull = keptWhenNull;
  row.FLAGTRASF = kMarkSent;
  return WriteDescribedRow(company, row);
}

Outcome ForgetListedDocument(CompanyContext& company, const char* list, const QString& sender, qint64 theirs) {
  const QString table = QString::fromLatin1(list);
  bool has = false;
  if (Outcome r = CompanyHasTable(company.Connection(), table, &has); !r || !has) return r;
  Prepared drop(company.Connection(), QStringLiteral("DELETE FROM %1 WHERE FILIALE = ? AND ORIGID = ?").arg(table));
  if (!drop.Execute({sender, theirs})) return FailureWithReason(table, drop.Error());
  return Outcome::Success();
}

Outcome MapToSeenVersion(CompanyContext& company, const ListedDocument& doc, const QString& stamp, qint64 order) {
  return StoreMapping(company.Connection(), {doc.sender, QStringLiteral("IDDOC"), doc.theirs, doc.here, {stamp, order}});
}

}  // namespace crv
