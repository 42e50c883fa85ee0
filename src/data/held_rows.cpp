/*
 * Finds and frees the rows an operator still holds, across the whole database. Both database-wide
 * functions first ask MarkedTables which tables have the two holder columns, so a new table with
 * them is covered without a change here. They then work table by table with the same condition
 * text: one reads the rows and names them for the operator, the other updates them inside a
 * transaction.
 */
#include "data/held_rows.h"

#include <QHash>

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/schema/ddl.h"

namespace crv {

// The table name cannot be bound and is quoted into the text, while both operator codes are bound.
// The count is cleared first, so a failed update reports 0.
bool ReleaseHeldRows(TMAdoConnection& connection, const QString& table, const QString& operatorCode,
                     int* released) {
  if (released) *released = 0;
  const QString sql = "UPDATE " + QuoteIdentifier(table) + " SET STATMODE = 0, STATOP = ? WHERE STATOP = ? AND " +
                      QLatin1String(kHeldRowsCondition);
  if (!connection.Execute(sql, {QString::fromLatin1(kFreeRowHolder), operatorCode})) return false;
  if (released) *released = int(connection.RowsAffected());
  return true;
}

namespace {

// The tables of the database whose rows carry a holder.
Outcome MarkedTables(TMAdoConnection& connection, QStringList* tables) {
  tables->clear();
  QList<QVariantList> rows;
  if (!connection.Select(QStringLiteral("SELECT m.name FROM sqlite_master AS m WHERE m.type = 'table' AND "
                                        "EXISTS (SELECT 1 FROM pragma_table_info(m.name) AS c WHERE c.name = "
                                        "'STATMODE' COLLATE NOCASE) AND EXISTS (SELECT 1 FROM "
                                        "pragma_table_info(m.name) AS c WHERE c.name = 'STATOP' COLLATE NOCASE) "
                                        "ORDER BY m.name"),
                         {}, &rows))
    return Outcome::Failure(connection.LastError());
  for (const QVariantList& row : rows) *tables << row.value(0).toString();
  return Outcome::Success();
}

// What the documents' headers are called; other tables go by their name.
QString RowKind(const QString& table) {
  static const QHash<QString, QString> kinds = {
      {QStringLiteral("MOVIVA"), QStringLiteral("Documento Iva")},
      {QStringLiteral("GIOCON"), QStringLiteral("Registrazione contabile")},
      {QStringLiteral("PARCFAT"), QStringLiteral("Parcella")},
      {QStringLiteral("TMAG"), QStringLiteral("Movimento di magazzino")},
  };
  return kinds.value(table.toUpper(), table);
}

// A held row named by its number, date and description when it has them,
// else by its key.
QString RowName(const QString& table, const QStringList& columns, const QStringList& key, const QVariantList& row) {
  // Gives a null value for a column the table lacks, so the parts of the name built from it are
  // simply skipped and one function serves tables of different layouts.
  const auto value = [&](const char* column) {
    for (qsizetype i = 0; i < columns.size(); ++i)
      if (columns[i].compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return row.value(i);
    return QVariant();
  };
  const auto text = [&](const char* column) { return value(column).toString().trimmed(); };
  QString name = RowKind(table);
  QString said;
  // A protocol number of 0 counts as none.
  if (!text("NRPROT").isEmpty() && text("NRPROT") != QLatin1String("0")) said += " prot. " + text("NRPROT");
  if (!text("NRDOC").isEmpty()) said += " nr. " + text("NRDOC");
  // The first valid date wins: DATDOC is used only when DATREG is missing or not a date.
  for (const char* date : {"DATREG", "DATDOC"}) {
    const QDate d = DateFromSql(value(date));
    if (d.isValid()) {
      said += " del " + DateToDMYText(d);
      break;
    }
  }
  // The key is used only when number and date gave nothing. A TMAG row with NRDOC 7, no date and
  // DES "Carico" becomes "Movimento di magazzino nr. 7 - Carico", without its key.
  if (said.isEmpty())
    for (const QString& column : key) said += " " + row.value(columns.indexOf(column)).toString().trimmed();
  name += said;
  for (const char* description : {"DESMOV", "DES", "RAGSOC", "USERNAME"}) {
    if (!text(description).isEmpty()) {
      name += " - " + text(description);
      break;
    }
  }
  return name;
}

}  // namespace

// The list is cleared at the start and filled as the tables are read, so after a failure it may
// hold the rows of the earlier tables; check the outcome before using it.
Outcome FindHeldRowsOf(TMAdoConnection& connection, const QString& operatorCode, QStringList* rows) {
  rows->clear();
  QStringList tables;
  if (Outcome r = MarkedTables(connection, &tables); !r) return r;
  for (const QString& table : tables) {
    QList<QVariantList> key;
    // pk is the column's place in the primary key, counted from 1, and 0 outside it; ordering by
    // it lists a composite key in its declared order.
    if (!connection.Select(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table},
                           &key))
      return Outcome::Failure(connection.LastError());
    QStringList keyColumns;
    for (const QVariantList& k : key) keyColumns << k.value(0).toString();
    QList<QVariantList> held;
    QStringList columns;
    const QString sql = "SELECT * FROM " + QuoteIdentifier(table) + " WHERE STATOP = ? AND " +
                        QLatin1String(kHeldRowsCondition);
    if (!connection.Select(sql, {operatorCode}, &held, &columns)) return Outcome::Failure(connection.LastError());
    for (const QVariantList& row : held) *rows << RowName(table, columns, keyColumns, row);
  }
  return Outcome::Success();
}

Outcome ReleaseHeldRowsOf(TMAdoConnection& connection, const QString& operatorCode, int* released) {
  if (released) *released = 0;
  QStringList tables;
  if (Outcome r = MarkedTables(connection, &tables); !r) return r;
  NestedTransaction tx(connection);
  if (!tx.Began()) return tx.BeginFailure();
  int freed = 0;
  for (const QString& table : tables) {
    int count = 0;
    // Leaves before Commit, so a failure in one table does not commit the rows freed in the
    // earlier ones.
    if (!ReleaseHeldRows(connection, table, operatorCode, &count)) return Outcome::Failure(connection.LastError());
    freed += count;
  }
  if (Outcome r = tx.Commit(); !r) return r;
  // Set only after the commit, so the caller never gets a count for rows whose release failed.
  if (released) *released = freed;
  return Outcome::Success();
}

}  // namespace crv
