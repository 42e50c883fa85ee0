/*
 * Turns parsed field definitions into the text of SQLite statements without running them. The
 * table and column builders go through one column formatter, and its refusal of a nameless field
 * or a bad text width travels up as nullopt. Creating and dropping an index derive the physical
 * name in the same way, so a drop finds what a create made.
 */
#include "data/schema/ddl.h"

#include "data/schema/column_types.h"

namespace crv {
namespace {

// Accepts "50" but not "", "0", "-4" or "100000". The limit of five characters also keeps the
// conversion within the range of int.
bool IsWidth(const QString& size) {
  if (size.isEmpty() || size.size() > 5) return false;
  for (QChar c : size)
    if (!c.isDigit()) return false;
  return size.toInt() > 0;
}

QString QuotedList(const QStringList& names) {
  QStringList q;
  for (const QString& n : names) q << QuoteIdentifier(n);
  return q.join(',');
}

}  // namespace

QString QuoteIdentifier(const QString& name) {
  QString n = name;
  // An embedded quote is doubled, as SQL requires, so a"b becomes "a""b".
  return '"' + n.replace('"', "\"\"") + '"';
}

QString PhysicalIndexName(const QString& table, const QString& indexName) {
  return table + '_' + indexName;
}

std::optional<QString> ColumnDefinition(const FieldDef& field) {
  if (field.name.isEmpty()) return std::nullopt;
  // Only text needs a width: "COD,A" is refused, "SALDO,#" passes.
  if (field.kind == ColumnKind::Text && !IsWidth(field.sizePart)) return std::nullopt;
  QString def = QuoteIdentifier(field.name);
  const QString type = DeclaredTypeOf(field.kind, field.sizePart);
  if (!type.isEmpty()) def += ' ' + type;
  const QString collation = CollationOf(field.kind);
  if (!collation.isEmpty()) def += ' ' + collation;
  return def;
}

std::optional<QString> BuildCreateTableSql(const QString& table,
                                           const std::vector<FieldDef>& fields,
                                           const QStringList& primaryKey) {
  const std::vector<FieldDef> all = ExpandHeader(fields);
  QStringList lines;
  bool keyInline = false;
  for (const FieldDef& f : all) {
    auto def = ColumnDefinition(f);
    if (!def) return std::nullopt;
    // SQLite accepts AUTOINCREMENT only in the column's own definition. The flag then suppresses
    // the table constraint, since a second primary key would make the statement fail.
    if (f.kind == ColumnKind::AutoInc && primaryKey.size() == 1 &&
        primaryKey.first().compare(f.name, Qt::CaseInsensitive) == 0) {
      *def += " PRIMARY KEY AUTOINCREMENT";
      keyInline = true;
    }
    lines << *def;
  }
  if (!primaryKey.isEmpty() && !keyInline)
    lines << "CONSTRAINT \"PrimaryKey\" PRIMARY KEY (" + QuotedList(primaryKey) + ")";
  return "CREATE TABLE " + QuoteIdentifier(table) + " (\n" + lines.join(",\n") + "\n)";
}

std::optional<QString> BuildAddColumnSql(const QString& table, const FieldDef& field) {
  auto def = ColumnDefinition(field);
  if (!def) return std::nullopt;
  return "ALTER TABLE " + QuoteIdentifier(table) + " ADD COLUMN " + *def;
}

QString BuildCreateIndexSql(const QString& table, const QString& indexName,
                            const QStringList& columns, bool unique, const QString& where) {
  // The four strings are filled in a single pass, so a percent sign in a name is not taken for a
  // marker. The where text goes in unquoted, as SQL.
  return QString("CREATE %1INDEX %2 ON %3 (%4)%5")
      .arg(unique ? "UNIQUE " : "", QuoteIdentifier(PhysicalIndexName(table, indexName)),
           QuoteIdentifier(table), QuotedList(columns), where.isEmpty() ? QString() : " WHERE " + where);
}

QString BuildDropIndexSql(const QString& table, const QString& indexName) {
  return "DROP INDEX " + QuoteIdentifier(PhysicalIndexName(table, indexName));
}

}  // namespace crv
