/*
 * Moves rows between the database and maps keyed by upper-case column name. Reads go through
 * SelectRows, and the Row readers upper-case the name they are asked for, so callers may use any
 * case. Inserts and updates pass through BindRow, which matches the map against the table's real
 * columns and converts each value by the column's kind. WriteRow chooses between UpdateRow and
 * InsertRow by counting the rows with the key. No function here opens a transaction, so a caller
 * whose writes belong together must hold one. The Stamp functions change only the map and have to
 * run before the write.
 */
#include "registry/engine/registry_rows.h"

#include <QDateTime>

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/schema/ddl.h"
#include "data/table_schema.h"
#include "registry/engine/registry_context.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

// Columns pair with the bound values by position. An empty list gives no WHERE at all: SelectRows
// then reads the whole table and DeleteRows empties it.
QString Where(const QStringList& columns) {
  QStringList parts;
  for (const QString& c : columns) parts << QuoteIdentifier(c) + QStringLiteral(" = ?");
  return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

Outcome DatabaseFailure(TMAdoConnection& db) {
  return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di accesso all'anagrafica comune"));
}

// The value bound for a column of that kind: dates as the data layer stores
// them (NULL when empty), numbers as numbers (NULL when empty), text as
// text. A text longer than the column is an error.
bool BindableValue(const TableColumnInfo& column, const QVariant& value, QVariant* bound) {
  // A blank string counts as empty for dates and numbers, which are then stored as NULL. The text
  // branch makes its own test and keeps a blank string as it is.
  const bool empty = !value.isValid() || value.isNull() ||
                     (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
  switch (column.kind) {
    case ColumnKind::Date: {
      if (empty) {
        *bound = QVariant();
      } else if (value.typeId() == QMetaType::QDateTime) {
        // An invalid date object is stored as NULL, unlike an unreadable date text, which is
        // refused further down.
        const QDateTime dt = value.toDateTime();
        *bound = dt.isValid() ? QVariant(SqlDateTime(dt)) : QVariant();
      } else if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        *bound = d.isValid() ? QVariant(SqlDate(d)) : QVariant();
      } else {
        const QDateTime dt = DateTimeFromSql(value);
        // Refusing here makes BindRow name the field in its message, where storing NULL would lose
        // the input silently.
        if (!dt.isValid()) return false;
        *bound = SqlDateTime(dt);
      }
      return true;
    }
    case ColumnKind::Short:
    case ColumnKind::Long:
    case ColumnKind::AutoInc: {
      if (empty) {
        *bound = QVariant();
        return true;
      }
      bool ok = false;
      const qlonglong n = value.toLongLong(&ok);
      // A text such as "12a" is refused and not stored as 0.
      if (!ok) return false;
      *bound = n;
      return true;
    }
    case ColumnKind::Double: {
      if (empty) {
        *bound = QVariant();
        return true;
      }
      bool ok = false;
      const double d = value.toDouble(&ok);
      if (!ok) return false;
      *bound = d;
      return true;
    }
    default: {
      if (!value.isValid() || value.isNull()) {
        *bound = QVariant();
        return true;
      }
      const QString text = value.toString();
      // The length is that of the untrimmed text, so trailing spaces count: six characters in a
      // column of width 5 are refused, not cut. A width of 0 sets no limit.
      if (column.width > 0 && text.size() > column.width) return false;
      *bound = text;
      return true;
    }
  }
}

// The row's values for the table's own columns, in the table's order.
Outcome BindRow(TMAdoConnection& db, const QString& table, const RegistryRow& row, QStringList* columns,
                QVariantList* values) {
  TableInfo info;
  // Cleared first, so that the reason reported below cannot be left over from an earlier
  // statement.
  db.SetLastError(QString());
  // A busy register is busy, its tables are not missing.
  if (!ReadTableInfo(db, table, &info))
    return FailureWithReason(QStringLiteral("Tabella %1 assente nell'anagrafica comune").arg(table), db.LastError());
  for (const TableColumnInfo& column : info.columns) {
    // The lookup is by upper-case name, so a value put in the row under a lower-case key is not
    // found and not written.
    const auto it = row.constFind(column.name.toUpper());
    // A column the row lacks is left out of the statement: an update keeps its stored value and an
    // insert leaves it to the database. Row entries without a matching column are ignored in the
    // same way.
    if (it == row.constEnd()) continue;
    QVariant bound;
    if (!BindableValue(column, it.value(), &bound))
      return Outcome::Failure(
          QStringLiteral("Valore non ammesso per il campo %1 (%2): %3").arg(column.name, table, it.value().toString()));
    *columns << column.name;
    *values << bound;
  }
  return Outcome::Success();
}

RegistryRow RowOf(const QStringList& columns, const QVariantList& values) {
  RegistryRow row;
  // When two result columns share a name, the later one wins; a missing value becomes an invalid
  // QVariant.
  for (int i = 0; i < columns.size(); ++i) row.insert(columns[i].toUpper(), values.value(i));
  return row;
}

}  // namespace

// A column the row does not hold reads as empty text, the same as a NULL.
QString RowText(const RegistryRow& row, const QString& column) {
  return row.value(column.toUpper()).toString().trimmed();
}

QDate RowDate(const RegistryRow& row, const QString& column) {
  const QVariant v = row.value(column.toUpper());
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  return DateFromSql(v);
}

// Missing, NULL and non-numeric values all read as 0, so a caller cannot tell them from a real
// zero.
double RowNumber(const RegistryRow& row, const QString& column) { return row.value(column.toUpper()).toDouble(); }

int RowInt(const RegistryRow& row, const QString& column) { return row.value(column.toUpper()).toInt(); }

bool RowFlag(const RegistryRow& row, const QString& column) {
  return RowText(row, column).compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

// The time of day is dropped, so two moments of the same day compare equal. Only values held as
// date types are converted; a date held as text is compared as that text.
QString ComparableValue(const QVariant& value) {
  if (value.typeId() == QMetaType::QDate) return SqlDate(value.toDate());
  if (value.typeId() == QMetaType::QDateTime) return SqlDate(value.toDateTime().date());
  return value.toString().trimmed();
}

Outcome SelectRows(TMAdoConnection& db, const QString& table, const QStringList& columns,
                   const QVariantList& values, const QString& orderBy, QList<RegistryRow>* rows) {
  rows->clear();
  QString sql = QStringLiteral("SELECT * FROM ") + QuoteIdentifier(table) + Where(columns);
  // orderBy goes into the statement as written, unlike the quoted table and columns, so it can
  // list several columns or a direction.
  if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
  QList<QVariantList> found;
  QStringList names;
  if (!db.Select(sql, values, &found, &names)) return DatabaseFailure(db);
  for (const QVariantList& r : found) rows->append(RowOf(names, r));
  return Outcome::Success();
}

// Finding nothing is a success with found false and an empty row. On failure neither output is
// touched. If several rows match, the first returned is taken, with no order asked for.
Outcome SelectRow(TMAdoConnection& db, const QString& table, const QStringList& columns,
                  const QVariantList& values, RegistryRow* row, bool* found) {
  QList<RegistryRow> rows;
  if (Outcome r = SelectRows(db, table, columns, values, QString(), &rows); !r) return r;
  *found = !rows.isEmpty();
  *row = rows.isEmpty() ? RegistryRow() : rows.first();
  return Outcome::Success();
}

Outcome RowExists(TMAdoConnection& db, const QString& table, const QString& column, const QVariant& value,
                  bool* exists) {
  bool ok = false;
  const QVariant n = db.SelectValue(
      QStringLiteral("SELECT COUNT(*) FROM ") + QuoteIdentifier(table) + Where({column}), {value}, &ok);
  // The flag separates a failed query from a count of 0; otherwise an error would read as a
  // missing row.
  if (!ok) return DatabaseFailure(db);
  *exists = n.toInt() > 0;
  return Outcome::Success();
}

Outcome InsertRow(TMAdoConnection& db, const QString& table, const RegistryRow& row) {
  QStringList columns;
  QVariantList values;
  if (Outcome r = BindRow(db, table, row, &columns, &values); !r) return r;
  // Reached when none of the row's entries names a column of the table.
  if (columns.isEmpty()) return Outcome::Failure(QStringLiteral("Riga vuota per la tabella ") + table);
  QStringList quoted, marks;
  for (const QString& c : columns) {
    quoted << QuoteIdentifier(c);
    marks << QStringLiteral("?");
  }
  if (!db.Execute(QStringLiteral("INSERT INTO ") + QuoteIdentifier(table) + QStringLiteral(" (") +
                      quoted.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) +
                      QStringLiteral(")"),
                  values))
    return DatabaseFailure(db);
  return Outcome::Success();
}

// The key columns only select the row and are never set, so a changed key needs a delete and a
// write, as SavePartner does.
Outcome UpdateRow(TMAdoConnection& db, const QString& table, const QStringList& keyColumns,
                  const RegistryRow& row, int* changed) {
  QStringList columns;
  QVariantList values;
  if (Outcome r = BindRow(db, table, row, &columns, &values); !r) return r;
  QStringList sets;
  QVariantList params;
  for (int i = 0; i < columns.size(); ++i) {
    if (keyColumns.contains(columns[i], Qt::CaseInsensitive)) continue;
    sets << QuoteIdentifier(columns[i]) + QStringLiteral(" = ?");
    params << values[i];
  }
  QVariantList keys;
  for (const QString& k : keyColumns) {
    // Tries the exact name first and then ignores case, since the names bound are spelled as in
    // the table and the caller's may differ.
    const int at = columns.indexOf(k, 0);
    int index = at;
    if (index < 0)
      for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(k, Qt::CaseInsensitive) == 0) index = i;
    // The WHERE clause has one placeholder for each key column, so a key without a value cannot be
    // let through.
    if (index < 0) return Outcome::Failure(QStringLiteral("Chiave %1 mancante per la tabella %2").arg(k, table));
    keys << values[index];
  }
  // A row holding only its key has nothing to set; it succeeds with no statement run, whether or
  // not the row exists.
  if (sets.isEmpty()) {
    if (changed) *changed = 0;
    return Outcome::Success();
  }
  // The SET placeholders come before those of the WHERE clause, so the values are bound first and
  // the keys after them.
  if (!db.Execute(QStringLiteral("UPDATE ") + QuoteIdentifier(table) + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + Where(keyColumns),
                  params + keys))
    return DatabaseFailure(db);
  if (changed) *changed = db.RowsAffected();
  return Outcome::Success();
}

// A NULL key matches nothing under "= ?", so the count is 0 and the row goes to InsertRow. The
// count and the write are separate statements, held together only by a transaction of the caller.
Outcome WriteRow(TMAdoConnection& db, const QString& table, const QStringList& keyColumns,
                 const RegistryRow& row, bool* inserted) {
  QVariantList keys;
  for (const QString& k : keyColumns) keys << row.value(k.toUpper());
  bool exists = false;
  bool ok = false;
  const QVariant n = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteIdentifier(table) + Where(keyColumns),
                                    keys, &ok);
  if (!ok) return DatabaseFailure(db);
  exists = n.toInt() > 0;
  if (inserted) *inserted = !exists;
  return exists ? UpdateRow(db, table, keyColumns, row) : InsertRow(db, table, row);
}

// Matching no row is a success, and the number of deleted rows is not reported.
Outcome DeleteRows(TMAdoConnection& db, const QString& table, const QStringList& columns,
                   const QVariantList& values) {
  if (!db.Execute(QStringLiteral("DELETE FROM ") + QuoteIdentifier(table) + Where(columns), values))
    return DatabaseFailure(db);
  return Outcome::Success();
}

void StampNewRow(RegistryRow& row, const RegistryContext& context) {
  // The clock is read once, so the creation and change times of a new row are identical.
  const QDateTime now = context.Now();
  row.insert("NEWOP", context.OperatorCode());
  row.insert("NEWDATA", now);
  row.insert("VAROP", context.OperatorCode());
  row.insert("VARDAT", now);
  row.insert("VARWEB", now);
  row.insert("FLAGTRASF", 1);
  row.insert("STATMODE", 0);
  row.insert("STATOP", QString());
}

void StampChangedRow(RegistryRow& row, const RegistryContext& context, const RegistryRow& stored) {
  const QDateTime now = context.Now();
  // The stored values replace whatever the edited row holds in these columns, so stored must be
  // the row as read from the database, not the edited copy.
  for (const char* kept : {"NEWOP", "NEWDATA", "FLAGTRASF", "STATMODE", "STATOP"})
    if (stored.contains(kept)) row.insert(kept, stored.value(kept));
  row.insert("VAROP", context.OperatorCode());
  row.insert("VARDAT", now);
  row.insert("VARWEB", now);
  // Must follow the loop, which has just copied the stored 3 back. A stored 1 or 2 stays as it is;
  // only 3 becomes 2.
  if (RowInt(stored, "FLAGTRASF") == 3) row.insert("FLAGTRASF", 2);
}

}  // namespace crv
