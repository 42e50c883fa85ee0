/*
 * Keeps the list of packages a database has received, one row per package name, for both ends of
 * an exchange. The company's import records a row when it ends and looks earlier ones up by name.
 * An export makes the same table in the transfer database and copies the company's rows into it.
 */
#include "exchange/engine/received_packages.h"

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/transfer_tables.h"

namespace crv {

namespace {

const QString kTable = QString::fromLatin1(kReceivedPackagesTable);

}  // namespace

Outcome ReadReceivedPackages(TMAdoConnection& db, QList<ReceivedPackage>* out) {
  out->clear();
  // A table without DATAORA can still be read: NULL takes its place in the SELECT, so that a row
  // has the three values the loop picks by position.
  const bool moments = TableColumns(db, kTable).contains(QStringLiteral("DATAORA"));
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT DISCNAME, VARDAT, %1 FROM %2")
                     .arg(moments ? QStringLiteral("DATAORA") : QStringLiteral("NULL"), kTable),
                 {}, &rows))
    return FailureWithReason(kTable, db.LastError());
  for (const QVariantList& row : rows) out->append({row.value(0).toString().trimmed(), row.value(1), row.value(2)});
  return Outcome::Success();
}

QDateTime LastImportOf(TMAdoConnection& company, const QString& name) {
  return DateTimeFromSql(
      company.SelectValue(QStringLiteral("SELECT VARDAT FROM %1 WHERE DISCNAME = ?").arg(kTable), {name}));
}

bool ImportedAnyPackage(TMAdoConnection& company, bool* read) {
  return company.SelectValue(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(kTable), {}, read).toInt() != 0;
}

Outcome RecordReceivedPackage(TMAdoConnection& company, const QString& name, const QDateTime& now,
                              const QString& exported) {
  // Importing a package of the same name again updates its row instead of adding a second one. ON
  // CONFLICT needs DISCNAME to be a unique key of the table.
  Prepared stamp(company, QStringLiteral("INSERT INTO %1 (DISCNAME, VARDAT, DATAORA) VALUES (?, ?, ?) ON CONFLICT "
                                         "(DISCNAME) DO UPDATE SET VARDAT = excluded.VARDAT, DATAORA = excluded.DATAORA")
                              .arg(kTable));
  // An empty or unreadable moment is stored as NULL, and on a repeated import that NULL replaces
  // the moment stored before.
  const QDateTime made = DateTimeFromSql(exported);
  if (!stamp.Execute({name, now, made.isValid() ? QVariant(SqlDateTime(made)) : QVariant()}))
    return FailureWithReason(kTable + QLatin1Char(' ') + name, stamp.Error());
  return Outcome::Success();
}

Outcome OpenReceivedPackagesTable(TMAdoConnection& transfer) { return MakeTransferTableAsCompany(transfer, kTable); }

Outcome CopyReceivedPackages(TMAdoConnection& transfer, int* appended) {
  *appended = 0;
  // Names already in the transfer are skipped by OR IGNORE and so are not counted in appended.
  // DATAORA is not copied.
  Prepared copy(transfer, QStringLiteral("INSERT OR IGNORE INTO main.%1 (DISCNAME, VARDAT) SELECT DISCNAME, VARDAT FROM "
                                         "co.%1 ORDER BY DISCNAME")
                              .arg(kTable));
  if (!copy.Execute({})) return FailureWithReason(QStringLiteral("Tabella ") + kTable, copy.Error());
  *appended = int(copy.Changes());
  return Outcome::Success();
}

}  // namespace crv
