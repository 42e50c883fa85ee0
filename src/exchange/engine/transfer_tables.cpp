/*
 * Reads table layouts on either side of a transfer from SQLite's own catalogue, and uses them to
 * create a table a package lacks or to judge one it brought. CheckCarriedTable compares the column
 * names from TableColumns first and only then has CheckTableAgainstCompany measure keys and
 * values. No state is kept between calls; the functions work on the connections they are handed.
 */
#include "exchange/engine/transfer_tables.h"

#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/schema/upkeep_columns.h"
#include "exchange/engine/transfer_table_check.h"

namespace crv {

// The names come back in upper case, so callers can compare them by plain equality. A query that
// fails answers the same empty list as a missing table.
QStringList TableColumns(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> rows;
  QStringList columns;
  if (!db.Select(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}, &rows)) return columns;
  for (const QVariantList& r : rows) columns << r[0].toString().toUpper();
  return columns;
}

bool HasTableIn(TMAdoConnection& db, const QString& schema, const QString& table) {
  return db.SelectValue(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE "
                                       "NOCASE")
                            .arg(schema),
                        {table})
             .toInt() > 0;
}

// *has is assigned before the read is known to have worked, so it means something only when the
// Outcome is a success.
Outcome CompanyHasTable(TMAdoConnection& company, const QString& table, bool* has) {
  bool read = false;
  *has = company
             .SelectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table},
                          &read)
             .toInt() > 0;
  if (!read) return FailureWithReason(table, company.LastError());
  return Outcome::Success();
}

Outcome MakeTransferTableAsCompany(TMAdoConnection& transfer, const QString& table) {
  if (HasTableIn(transfer, QStringLiteral("main"), table)) return Outcome::Success();
  const QString sql = transfer
                          .SelectValue(QStringLiteral("SELECT sql FROM co.sqlite_master WHERE type = 'table' AND "
                                                      "name = ? COLLATE NOCASE"),
                                       {table})
                          .toString();
  if (sql.isEmpty()) return Outcome::Failure(QStringLiteral("Manca la tabella ") + table + QStringLiteral(" della ditta"));
  // SQLite stores the CREATE TABLE text without a schema name, so the statement read from co
  // creates the table in main.
  if (!transfer.Execute(sql)) return FailureWithReason(table, transfer.LastError());
  for (const QString& own : CompanyUpkeepColumnsOf(table))
    if (!transfer.Execute(QStringLiteral("ALTER TABLE main.%1 DROP COLUMN %2").arg(table, own)))
      return FailureWithReason(table, transfer.LastError());
  return Outcome::Success();
}

Outcome TransferTableUnlikeCompany(const QString& table) {
  return Outcome::Failure(QStringLiteral("La tabella ") + table +
                          QStringLiteral(" del database vuoto per il trasferimento non corrisponde all'archivio ditta"));
}

FailureText CheckCarriedTable(TMAdoConnection& company, TMAdoConnection& transfer, const QString& table) {
  const QStringList columns = TableColumns(transfer, table);
  if (columns.isEmpty()) return {};
  const QStringList own = TableColumns(company, table);
  for (const QString& column : columns)
    if (!own.contains(column))
      return QStringLiteral("colonna %1.%2 sconosciuta a questo programma: aggiornare il programma prima di importare")
          .arg(table, column);
  return CheckTableAgainstCompany(company, transfer, table, false, true);
}

// The value means something only against another reading from the same connection; that
// connection's own commits do not change it.
qint64 OtherCommitsSeen(TMAdoConnection& db) {
  return db.SelectValue(QStringLiteral("PRAGMA main.data_version")).toLongLong();
}

}  // namespace crv
