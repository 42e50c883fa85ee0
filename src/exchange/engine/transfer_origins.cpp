#include "exchange/engine/transfer_origins.h"

#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "data/schema/upkeep_columns.h"
#include "exchange/engine/transfer_table_check.h"
#include "exchange/engine/transfer_validation.h"

namespace crv {

namespace {

const QString kTable = QString::fromLatin1(kOriginsTable);

// The columns of the table in schema a package carries, in order.
QStringList Carried(TMAdoConnection& db, const QString& schema) {
  QList<QVariantList> rows;
  db.Select(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"), {kTable, schema}, &rows);
  const QStringList own = CompanyUpkeepColumnsOf(kTable);
  QStringList columns;
  for (const QVariantList& r : rows)
    if (!own.contains(r[0].toString().toUpper())) columns << r[0].toString().toUpper();
  return columns;
}

}  // namespace

Outcome OpenOriginsTable(TMAdoConnection& transfer) {
  if (Outcome made = MakeTransferTableAsCompany(transfer, kTable); !made) return made;
  if (Carried(transfer, QStringLiteral("main")) != Carried(transfer, QStringLiteral("co")))
    return TransferTableUnlikeCompany(kTable);
  return Outcome::Success();
}

Outcome CopyOrigins(TMAdoConnection& transfer, int* appended) {
  *appended = 0;
  const QStringList columns = Carried(transfer, QStringLiteral("main"));
  QStringList selected;
  for (const QString& c : columns) selected << QStringLiteral("m.") + c;
  // An id kept for an awaited document (NRTRASF 0) stands for nothing the
  // sender holds.
  Prepared copy(transfer, QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %3 FROM co.%1 AS m WHERE "
                                         "m.TABNAME = 'IDDOC' AND m.DESTID > 0 AND COALESCE(m.NRTRASF, -1) <> 0 AND "
                                         "m.DESTID IN (SELECT IDDOC FROM main.MOVIVA UNION SELECT IDDOC FROM "
                                         "main.GIOCON UNION SELECT IDDOC FROM main.MOVCANC) ORDER BY m.DESTID")
                              .arg(kTable, columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", "))));
  if (!copy.Execute({})) return FailureWithReason(QStringLiteral("Tabella ") + kTable, copy.Error());
  *appended = int(copy.Changes());
  return Outcome::Success();
}

FailureText CheckReceivedOrigins(TMAdoConnection& company, TMAdoConnection& transfer) {
  if (TableColumns(transfer, kTable).isEmpty()) return {};
  if (FailureText v = CheckCarriedTable(company, transfer, kTable); !v.isEmpty()) return v;
  QList<QVariantList> wrong;
  if (!transfer.Select(
          QStringLiteral("SELECT FILIALE, TABNAME, ORIGID, DESTID FROM %1 AS o WHERE o.ORIGID IS NULL OR "
                         "o.ORIGID <= 0 OR o.DESTID IS NULL OR o.DESTID <= 0 OR o.TABNAME IS NOT 'IDDOC' "
                         "OR EXISTS (SELECT 1 FROM %1 AS t WHERE t.DESTID = o.DESTID AND t.rowid <> o.rowid) "
                         "LIMIT 1")
              .arg(kTable),
          {}, &wrong))
    return ReasonWith(QStringLiteral("tabella %1 non leggibile").arg(kTable), transfer.LastError());
  if (!wrong.isEmpty())
    return PackageFault(kTable, QStringLiteral("ORIGID"),
                        QStringLiteral("FILIALE=%1 TABNAME=%2 ORIGID=%3")
                            .arg(wrong[0][0].toString(), wrong[0][1].toString(), wrong[0][2].toString()),
                        QStringLiteral("provenienza del documento %1 non valida").arg(wrong[0][3].toString()));
  return {};
}

Outcome ReadOwnOrigins(TMAdoConnection& transfer, const QString& receiverSite, QHash<qint64, qint64>* out) {
  out->clear();
  if (receiverSite.trimmed().isEmpty() || TableColumns(transfer, kTable).isEmpty()) return Outcome::Success();
  Prepared read(
      transfer,
      QStringLiteral("SELECT DESTID, ORIGID FROM %1 WHERE TRIM(FILIALE) = ? AND TABNAME = 'IDDOC'").arg(kTable));
  if (!read.Query({receiverSite.trimmed()})) return FailureWithReason(kTable, read.Error());
  for (; read.Row(); read.Next()) out->insert(read.Int(0), read.Int(1));
  if (!read.Error().isEmpty()) return FailureWithReason(kTable, read.Error());
  return Outcome::Success();
}

}  // namespace crv
