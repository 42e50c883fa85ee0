/*
 * Reads and writes the two lists of received documents that wait for a decision, held versions and
 * kept deletions. Both share the eleven columns of kListedDocumentColumns, which
 * ReadListedDocument takes by position, so each list's own columns start at index 11. The reads,
 * the count and the removal first ask whether the company has the table and treat a missing one as
 * an empty list. WriteListedDocument makes no such check and hands the row to WriteDescribedRow.
 */
#include "exchange/engine/listed_document.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/document_map.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

namespace {

const QString kHeld = QString::fromLatin1(kHeldVersionsTable);
// The listed document's columns, then the held version's own.
const QString kColumns =
    QLatin1String(kListedDocumentColumns) + QStringLiteral(", TOTFATT, OKCOPPIA, VARRIC, NRTRASF, RIGHE");

// Positions 11 to 15 follow the order of kColumns. A column added to the shared list would shift
// all five, and the stamp index in ReadKeptDeletions as well.
HeldVersion HeldOf(const Prepared& r) {
  HeldVersion h;
  ReadListedDocument(r, &h);
  h.TOTFATT = r.Double(11);
  h.pair = r.Int(12) != 0;
  h.vardat = r.Text(13);
  h.order = r.Int(14);
  h.rows = r.Text(15);
  return h;
}

}  // namespace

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

// The key is FILIALE with ORIGID, because two senders may use the same document id. The caller's
// columns and values are appended to the three set here, so both lists must have the same length
// and order.
Outcome WriteListedDocument(CompanyContext& company, const char* list, const ListedDocument& doc,
                            const QStringList& columns, const QVariantList& values, const QStringList& keptWhenNull) {
  DescribedRow row;
  row.table = QString::fromLatin1(list);
  row.key = QStringList{QStringLiteral("FILIALE"), QStringLiteral("ORIGID")};
  row.keyValues = {doc.sender, doc.theirs};
  row.doc = {doc.table, doc.TIPOREG, doc.NRDOC, doc.DES, doc.DATREG, doc.NRPROT};
  row.columns = QStringList{QStringLiteral("IDDOC"), QStringLiteral("MOTIVO"), QStringLiteral("DISCNAME")} + columns;
  // The cuts at 120 and 60 characters bound the stored reason and package name; UpdateReason in
  // kept_deletions.cpp compares with the same 120.
  row.values = QVariantList{doc.here, doc.reason.left(120), doc.package.left(60)} + values;
  row.keptWhenNull = keptWhenNull;
  row.FLAGTRASF = kMarkSent;
  return WriteDescribedRow(company, row);
}

Outcome ForgetListedDocument(CompanyContext& company, const char* list, const QString& sender, qint64 theirs) {
  const QString table = QString::fromLatin1(list);
  bool has = false;
  // One return serves two cases: a failed check returns its error, a missing table returns success
  // with nothing to delete.
  if (Outcome r = CompanyHasTable(company.Connection(), table, &has); !r || !has) return r;
  // A table name cannot be bound as a parameter, so it goes into the text; list must therefore be
  // one of the table constants, while the key values are bound.
  Prepared drop(company.Connection(), QStringLiteral("DELETE FROM %1 WHERE FILIALE = ? AND ORIGID = ?").arg(table));
  if (!drop.Execute({sender, theirs})) return FailureWithReason(table, drop.Error());
  return Outcome::Success();
}

Outcome ReadKeptDeletions(TMAdoConnection& company, QList<KeptDeletion>* out) {
  out->clear();
  // A company the upkeep has not reached yet has kept none.
  bool has = false;
  if (Outcome r = CompanyHasTable(company, QString::fromLatin1(kKeptDeletionsTable), &has); !r || !has) return r;
  Prepared rows(company, QStringLiteral("SELECT %1, VARRIC FROM MOVCANCRIC ORDER BY FILIALE, DATREG, ORIGID")
                             .arg(QLatin1String(kListedDocumentColumns)));
  if (!rows.Query({})) return FailureWithReason(QStringLiteral("MOVCANCRIC"), rows.Error());
  for (; rows.Row(); rows.Next()) {
    KeptDeletion k;
    ReadListedDocument(rows, &k);
    // A null stamp becomes a null string, which MapToSeenVersion takes as unknown.
    k.stamp = rows.Value(11).isNull() ? QString() : rows.Text(11);
    out->append(k);
  }
  // The loop also ends when stepping through the rows fails. Without this check a partial list
  // would pass for a complete one; on failure out may hold the rows read so far.
  if (!rows.Error().isEmpty()) return FailureWithReason(QStringLiteral("MOVCANCRIC"), rows.Error());
  return Outcome::Success();
}

Outcome ReadHeldVersions(TMAdoConnection& company, QList<HeldVersion>* out) {
  out->clear();
  bool has = false;
  if (Outcome r = CompanyHasTable(company, kHeld, &has); !r || !has) return r;
  Prepared rows(company, QStringLiteral("SELECT %1 FROM MOVCONFL ORDER BY FILIALE, DATREG, ORIGID").arg(kColumns));
  if (!rows.Query({})) return FailureWithReason(kHeld, rows.Error());
  for (; rows.Row(); rows.Next()) out->append(HeldOf(rows));
  if (!rows.Error().isEmpty()) return FailureWithReason(kHeld, rows.Error());
  return Outcome::Success();
}

// Success with *found false means the version is not held or the table is missing; *out is then
// left as it was. The key picks at most the one row that is read.
Outcome ReadHeldVersion(TMAdoConnection& company, const QString& sender, qint64 theirs, HeldVersion* out,
                        bool* found) {
  *found = false;
  bool has = false;
  if (Outcome r = CompanyHasTable(company, kHeld, &has); !r || !has) return r;
  Prepared row(company, QStringLiteral("SELECT %1 FROM MOVCONFL WHERE FILIALE = ? AND ORIGID = ?").arg(kColumns));
  if (!row.Query({sender, theirs})) return FailureWithReason(kHeld, row.Error());
  if (row.Row()) {
    *out = HeldOf(row);
    *found = true;
  }
  if (!row.Error().isEmpty()) return FailureWithReason(kHeld, row.Error());
  return Outcome::Success();
}

// The result is a plain number, so a failed table check also reads as 0; callers that must tell
// the two apart need ReadHeldVersions.
int HeldVersionsCount(TMAdoConnection& company) {
  bool has = false;
  if (!CompanyHasTable(company, kHeld, &has) || !has) return 0;
  return company.SelectValue(QStringLiteral("SELECT count(*) FROM MOVCONFL")).toInt();
}

// Of doc only the sender, the sender's id and the id here are used. The stamp and order come
// separately, so the caller chooses which version counts as seen, as DismissKeptDeletion does with
// a deletion's stamp.
Outcome MapToSeenVersion(CompanyContext& company, const ListedDocument& doc, const QString& stamp, qint64 order) {
  return StoreMapping(company.Connection(), {doc.sender, QStringLiteral("IDDOC"), doc.theirs, doc.here, {stamp, order}});
}

}  // namespace crv
