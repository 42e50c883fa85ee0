/*
 * Carries deletions of documents from one site to another through the table MOVCANC. On the
 * sending side the ids are chosen first, then the package's table is made and checked, then the
 * rows are copied. Once a package exists, its copied rows are marked in the company, and documents
 * it holds that the company has lost since get a deletion record. The receiving side checks the
 * table before using it. Copying needs the company attached to the package connection as "co";
 * marking and recording need the package attached to the company connection as "sent".
 */
#include "exchange/engine/transfer_deletions.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_table_check.h"
#include "exchange/engine/transfer_tables.h"
#include "ledger/engine/sent_deletions.h"

namespace crv {

namespace {

const QString kTable = QString::fromLatin1(kDeletionsTable);

// The ids as a JSON array, for json_each(?).
QString JsonIds(const QList<qint64>& ids) {
  // One bound text carries the whole list, whatever its length: 3 and 7 become "[3,7]", and an
  // empty list "[]".
  QStringList items;
  items.reserve(ids.size());
  for (const qint64 id : ids) items << QString::number(id);
  return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}


// "name/pk" of each column of the table in schema, in order.
QStringList Shape(TMAdoConnection& db, const QString& schema) {
  QList<QVariantList> rows;
  // Column order is part of the shape because CopyDeletions inserts c.* by position; a reordered
  // table would take values into the wrong columns. Names compare without regard to case.
  db.Select(QStringLiteral("SELECT name, pk FROM pragma_table_info(?, ?) ORDER BY cid"), {kTable, schema}, &rows);
  QStringList shape;
  for (const QVariantList& r : rows) shape << r[0].toString().toUpper() + QLatin1Char('/') + r[1].toString();
  return shape;
}

}  // namespace

Outcome ExtractDeletions(TMAdoConnection& company, int kind, const QString& site, QList<qint64>* ids) {
  ids->clear();
  const TransferKind& k = TransferKindOf(kind);
  QString sql = QStringLiteral("SELECT MOVCANC.IDDOC FROM MOVCANC");
  QVariantList params;
  // For a one-site kind the join keeps only deletions of documents mapped to that site in
  // IMP_IDDOC; a blank site means the head office.
  if (k.oneSite) {
    sql += QStringLiteral(" INNER JOIN IMP_IDDOC ON IMP_IDDOC.DESTID = MOVCANC.IDDOC AND IMP_IDDOC.TABNAME = 'IDDOC' "
                          "AND IMP_IDDOC.FILIALE = ?");
    params << (site.trimmed().isEmpty() ? QString::fromLatin1(kHeadOfficeSite) : site.trimmed());
  }
  // A null mark counts as 0, so a record never marked is still selected.
  sql += QStringLiteral(" WHERE COALESCE(MOVCANC.FLAGTRASF, 0) <= ? ORDER BY MOVCANC.IDDOC");
  params << k.selectUpToMark;
  Prepared read(company, sql);
  if (!read.Query(params))
    return FailureWithReason(QStringLiteral("Estrazione dei movimenti cancellati non riuscita"), read.Error());
  // The loop can also end on a read error, so the error is tested before the list is reported as
  // complete.
  for (; read.Row(); read.Next()) ids->append(read.Int(0));
  if (!read.Error().isEmpty())
    return FailureWithReason(QStringLiteral("Estrazione dei movimenti cancellati non riuscita"), read.Error());
  return Outcome::Success();
}

Outcome OpenDeletionsTable(TMAdoConnection& transfer) {
  if (Outcome made = MakeTransferTableAsCompany(transfer, kTable); !made) return made;
  if (Shape(transfer, QStringLiteral("main")) != Shape(transfer, QStringLiteral("co")))
    return TransferTableUnlikeCompany(kTable);
  return Outcome::Success();
}

// The mark is tested again here because a record may have changed since its id was extracted. Ids
// already in the package are skipped, so a repeated copy adds no duplicates: with 3, 7 and 9 asked
// for and 7 already present, appended is 2.
Outcome CopyDeletions(TMAdoConnection& transfer, const QList<qint64>& ids, int upToMark, int* appended) {
  *appended = 0;
  if (ids.isEmpty()) return Outcome::Success();
  Prepared copy(transfer, QStringLiteral("INSERT INTO main.MOVCANC SELECT c.* FROM co.MOVCANC AS c WHERE c.IDDOC IN "
                                         "(SELECT value FROM json_each(?)) AND COALESCE(c.FLAGTRASF, 0) <= ? AND "
                                         "NOT EXISTS (SELECT 1 FROM main.MOVCANC AS m WHERE m.IDDOC = c.IDDOC) "
                                         "ORDER BY c.IDDOC"));
  if (!copy.Execute({JsonIds(ids), upToMark}))
    return FailureWithReason(QStringLiteral("Tabella ") + kTable, copy.Error());
  *appended = int(copy.Changes());
  return Outcome::Success();
}

Outcome MarkSentDeletions(TMAdoConnection& company, int mark, qint64 from, qint64 to) {
  if (!HasTableIn(company, QStringLiteral("sent"), kTable)) return Outcome::Success();
  // Every column as copied, byte for byte: a deletion recorded again since
  // is sent again.
  QList<QVariantList> columns;
  if (!company.Select(QStringLiteral("SELECT name FROM pragma_table_info(?, 'sent') ORDER BY cid"), {kTable}, &columns))
    return Outcome::Failure(company.LastError());
  QStringList same;
  // IS lets two nulls match, where = would leave such a row unmarked for good. The mark is among
  // the compared columns, so a record whose mark has changed since the copy is left alone.
  for (const QVariantList& c : columns)
    same << QStringLiteral("t.%1 IS MOVCANC.%1 COLLATE BINARY").arg(c[0].toString());
  // Both ends of the id range are included, so consecutive ranges must not share an id. Inside
  // EXISTS, MOVCANC without an alias is the company's row being updated.
  Prepared marking(company, QStringLiteral("UPDATE main.MOVCANC SET FLAGTRASF = ? WHERE IDDOC IN (SELECT IDDOC FROM "
                                           "sent.MOVCANC WHERE IDDOC BETWEEN ? AND ?) AND EXISTS (SELECT 1 FROM "
                                           "sent.MOVCANC AS t WHERE ") +
                                same.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
  if (!marking.Execute({mark, from, to}))
    return FailureWithReason(QStringLiteral("UPDATE main.") + kTable, marking.Error());
  return Outcome::Success();
}

// A document found in the package but gone from the company was deleted after it was copied. A
// deletion already recorded for the same IDDOC is kept as it stands.
Outcome RecordDeletionsOfSent(CompanyContext& company, qint64 from, qint64 to) {
  TMAdoConnection& db = company.Connection();
  const QString now = SqlDateTime(company.Now());
  const QString& op = company.OperatorCode();
  // A VAT document by its header; a journal entry only when it is one of
  // its own (a VAT document's goes with it).
  const QString sql = QStringLiteral(
      "INSERT INTO main.MOVCANC (IDDOC, TABNAME, TIPOREG, DATREG, NRDOC, NRPROT, DES, NEWOP, NEWDATA, VAROP, VARDAT, "
      "VARWEB, FLAGTRASF, STATMODE, STATOP) %1 ON CONFLICT (IDDOC) DO NOTHING");
  // Numbered parameters let one operator and one time fill several columns, so creation and change
  // stamps are equal. The WHERE clause also keeps SQLite from reading the ON of ON CONFLICT as a
  // join condition.
  const QString vat = QStringLiteral(
      "SELECT s.IDDOC, 'MOVIVA', s.TIPOREG, s.DATREG, TRIM(s.NRDOC), COALESCE(s.NRPROT, 0), TRIM(s.DESIVA), ?1, ?2, ?1, "
      "?2, ?2, 1, 0, '' FROM sent.MOVIVA AS s WHERE s.IDDOC BETWEEN ?3 AND ?4 AND NOT EXISTS (SELECT 1 FROM "
      "main.MOVIVA AS m WHERE m.IDDOC = s.IDDOC) AND true");
  const QString journal = QStringLiteral(
      "SELECT s.IDDOC, 'GIOCON', '', s.DATREG, '', 0, TRIM(s.DESMOV), ?1, ?2, ?1, ?2, ?2, 1, 0, '' FROM sent.GIOCON AS s "
      "WHERE s.IDDOC BETWEEN ?3 AND ?4 AND COALESCE(s.OKIVA, 0) = 0 AND NOT EXISTS (SELECT 1 FROM main.GIOCON AS m "
      "WHERE m.IDDOC = s.IDDOC) AND true");
  // VAT documents go first: should an id qualify in both selects, the MOVIVA record stands and the
  // journal one is dropped by the conflict clause.
  for (const QString& select : {vat, journal}) {
    Prepared record(db, sql.arg(select));
    if (!record.Execute({op, now, from, to}))
      return FailureWithReason(QStringLiteral("Registrazione delle cancellazioni da trasferire"), record.Error());
  }
  return Outcome::Success();
}

// An empty text means accepted, and a package without the table is accepted too.
FailureText CheckReceivedDeletions(TMAdoConnection& company, TMAdoConnection& transfer) {
  if (TableColumns(transfer, kTable).isEmpty()) return {};
  if (FailureText v = CheckCarriedTable(company, transfer, kTable); !v.isEmpty()) return v;
  QList<QVariantList> wrong;
  // Nulls are tested by name because a comparison with null is never true. One bad row is enough
  // to refuse: IDDOC 0 with GIOCON is reported as "riga IDDOC=0".
  if (!transfer.Select(QStringLiteral("SELECT IDDOC, TABNAME FROM MOVCANC WHERE IDDOC IS NULL OR IDDOC <= 0 OR "
                                      "TABNAME IS NULL OR TABNAME NOT IN ('MOVIVA', 'GIOCON') LIMIT 1"),
                       {}, &wrong))
    return ReasonWith(QStringLiteral("tabella %1 non leggibile").arg(kTable), transfer.LastError());
  if (!wrong.isEmpty())
    return QStringLiteral("tabella %1, riga IDDOC=%2: documento cancellato non valido (%3)")
        .arg(kTable, wrong[0][0].toString(), wrong[0][1].toString());
  return {};
}

}  // namespace crv
