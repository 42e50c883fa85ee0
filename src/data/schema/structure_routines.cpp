#include "data/schema/structure_routines.h"

#include <utility>

#include "data/ado_connection.h"
#include "data/schema/column_types.h"
#include "data/schema/ddl.h"

namespace crv {
namespace {

// Storing and looking up both pass through this key, so spacing and case in an alias do not
// matter: " dati_global " gives "DATI_GLOBAL", and a blank alias gives the company key.
QString AliasKey(const QString& alias) {
  const QString a = alias.trimmed().toUpper();
  return a.isEmpty() ? QString(kAliasCompany) : a;
}

// The rows of a one-column query as texts.
QStringList SelectTexts(TMAdoConnection* c, const QString& sql, const QVariantList& params) {
  QList<QVariantList> rows;
  QStringList out;
  if (!c->Select(sql, params, &rows)) return out;
  for (const auto& row : rows) out << row.value(0).toString();
  return out;
}

}  // namespace

// Texts are only stored here, since an update step may still hold its transaction open when a
// routine fails.
void SchemaSession::Report(const QString& text) { failures_ << text; }

// With silent set, the caller learns of the failure from the return value alone.
void SchemaSession::Complain(bool silent, const QString& text) {
  if (!silent) Report(text);
}

// The exchange returns the texts and leaves an empty list in one move, so a failure of one step is
// not told again after the next.
QStringList SchemaSession::TakeFailures() { return std::exchange(failures_, {}); }

// Keeps the bare pointer without taking ownership, so the connection must outlive its use here. A
// second call for the same alias replaces the first.
void SchemaSession::SetConnection(const QString& alias, TMAdoConnection* connection) {
  connections_[AliasKey(alias)] = connection;
}

TMAdoConnection* SchemaSession::ConnectionFor(const QString& alias) const {
  return connections_.value(AliasKey(alias), nullptr);
}

// A registered but closed connection comes back as null, so callers need one null test for both
// cases. The table name is filled in either way, which lets CreateTableFromFieldList test it
// separately.
SchemaSession::Resolved SchemaSession::Resolve(const QString& target) const {
  const TableTarget t = ParseTableTarget(target);
  Resolved r;
  r.connection = ConnectionFor(t.alias);
  if (r.connection && !r.connection->Connected()) r.connection = nullptr;
  r.table = t.table;
  return r;
}

// An empty result can mean no connection, a failed query or an unknown table.
std::vector<ColumnInfo> SchemaSession::Columns(const QString& target) const {
  std::vector<ColumnInfo> out;
  const Resolved r = Resolve(target);
  if (!r.connection) return out;
  QList<QVariantList> rows;
  if (!r.connection->Select("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid",
                            {r.table}, &rows))
    return out;
  for (const auto& row : rows)
    out.push_back({row.value(0).toString(), row.value(1).toString(), row.value(2).toInt()});
  return out;
}

// sqlite_master keeps names as they were written while SQLite matches them without regard to case,
// hence NOCASE.
bool SchemaSession::TableExists(const QString& target) const {
  const Resolved r = Resolve(target);
  if (!r.connection) return false;
  bool ok = false;
  const QVariant v = r.connection->SelectValue(
      "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE",
      {r.table}, &ok);
  return ok && v.toInt() > 0;
}

// Reads the whole column list on every call, so a column added a moment ago is seen at once.
bool SchemaSession::FieldExists(const QString& target, const QString& field) const {
  for (const ColumnInfo& c : Columns(target))
    if (c.name.compare(field, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The name "PrimaryKey" is answered from the key positions of the columns, because a table's key
// is part of its definition and not an index of that name. Other names are looked up under their
// physical name.
bool SchemaSession::IndexExists(const QString& target, const QString& indexName) const {
  const Resolved r = Resolve(target);
  if (!r.connection) return false;
  if (indexName.compare("PrimaryKey", Qt::CaseInsensitive) == 0) {
    for (const ColumnInfo& c : Columns(target))
      if (c.primaryKeyPosition > 0) return true;
    return false;
  }
  bool ok = false;
  const QVariant v = r.connection->SelectValue(
      "SELECT count(*) FROM sqlite_master WHERE type='index' AND name=? COLLATE NOCASE",
      {PhysicalIndexName(r.table, indexName)}, &ok);
  return ok && v.toInt() > 0;
}

// SQLite would take a quoted unknown name for a text constant: an index
// names only columns the table has.
bool SchemaSession::AllColumnsExist(const QString& target, const QStringList& columns) const {
  // An index without columns is refused here too, before any statement is built.
  if (columns.isEmpty()) return false;
  for (const QString& c : columns)
    if (!FieldExists(target, c)) return false;
  return true;
}

// Both lists grow together, so entry i of one belongs to entry i of the other. Fields A and B of
// table T add "T" and "A;B".
void SchemaSession::AddPending(const QString& target, const QStringList& names) {
  if (names.isEmpty()) return;
  pendingTables_ << target;
  pendingFields_ << names.join(';');
}

// An existing table counts as success and is not compared with the field list; adding missing
// columns is the work of AddFieldsFromFieldList.
bool SchemaSession::CreateTableFromFieldList(const QString& target, const QString& fieldList,
                                        const QString& primaryKey, bool silent) {
  const Resolved r = Resolve(target);
  if (r.table.trimmed().isEmpty()) {
    Complain(silent, "Non è possibile creare la tabella " + target);
    return false;
  }
  if (r.connection && TableExists(target)) return true;
  const auto fields = ParseFieldList(fieldList);
  const auto sql = BuildCreateTableSql(r.table, fields, ParseColumnList(primaryKey));
  // Registered before the statement runs, so the names are on the pending list even when the
  // creation fails.
  AddPending(target, ZeroLengthNames(fields));
  if (!r.connection || !sql || !r.connection->Execute(*sql)) {
    Complain(silent, "Non è possibile creare la tabella " + target);
    return false;
  }
  return true;
}

// Each field is added by its own statement, so one failure does not keep the later fields from
// being tried. The result is false only when a column could not be added and silent is off.
bool SchemaSession::AddFieldsFromFieldList(const QString& target, const QString& fieldList,
                                      bool silent) {
  const Resolved r = Resolve(target);
  if (!r.connection || !TableExists(target)) {
    Report("Non è possibile aggiungere campi alla tabella " + target + " perchè non esiste");
    return true;
  }
  bool failed = false;
  QStringList registered;
  for (const FieldDef& f : ParseFieldList(fieldList)) {
    // Skipping a column already there lets a step be repeated, but its type is left as it is.
    if (FieldExists(target, f.name)) continue;
    if (f.registersZeroLength()) registered << f.name;
    const auto sql = BuildAddColumnSql(r.table, f);
    if (!sql || !r.connection->Execute(*sql)) {
      if (!silent) {
        Report("Non è possibile aggiungere il campo " + f.name + " alla tabella " + target);
        failed = true;
      }
    }
  }
  AddPending(target, registered);
  return !failed;
}

// The definition is read back, the column list is rewritten, and the rows are copied under the new
// definition. A null newKey keeps the present key, an empty list removes it, and a filled list
// replaces it. Callers must pass a resolved connection, as it is not tested here.
bool SchemaSession::RebuildTable(const Resolved& r, const std::vector<TypeChangeDef>& changes,
                                 const QStringList* newKey, QString* error) {
  TMAdoConnection* c = r.connection;
  const QString target = r.table;
  std::vector<ColumnInfo> cols;
  {
    QList<QVariantList> rows;
    if (!c->Select("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid", {r.table},
                   &rows) ||
        rows.isEmpty()) {
      *error = "table not found";
      return false;
    }
    for (const auto& row : rows)
      cols.push_back({row.value(0).toString(), row.value(1).toString(), row.value(2).toInt()});
  }
  const QString tableSql =
      c->SelectValue("SELECT sql FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE",
                     {r.table})
          .toString();
  const bool autoIncrement = tableSql.contains("AUTOINCREMENT", Qt::CaseInsensitive);
  // Dropping the table drops its indexes, so their statements are saved first. Indexes that SQLite
  // makes for itself have a null sql and come back with the new table.
  const QStringList indexSql = SelectTexts(
      c, "SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=? COLLATE NOCASE "
         "AND sql IS NOT NULL",
      {r.table});

  // Each change replaces its source column in place.
  for (const TypeChangeDef& ch : changes) {
    // A source column that does not exist refuses the whole list before anything is written.
    bool found = false;
    for (const ColumnInfo& col : cols) found |= col.name.compare(ch.source, Qt::CaseInsensitive) == 0;
    if (!found) {
      *error = "no column " + ch.source;
      return false;
    }
  }
  QStringList defs, newNames, selectExprs;
  QList<QPair<int, QString>> keyColumns;
  for (const ColumnInfo& col : cols) {
    const TypeChangeDef* change = nullptr;
    for (const TypeChangeDef& ch : changes)
      if (col.name.compare(ch.source, Qt::CaseInsensitive) == 0) change = &ch;
    QString name = col.name, def;
    if (change) {
      name = change->target.name;
      const auto d = ColumnDefinition(change->target);
      if (!d) {
        *error = "malformed type for " + name;
        return false;
      }
      def = *d;
    } else {
      // An unchanged column keeps its declared type as read, with the collation its kind calls for
      // added again.
      const ColumnKind kind = ColumnKindFromDeclaredType(col.declaredType);
      def = QuoteIdentifier(col.name);
      if (!col.declaredType.isEmpty()) def += ' ' + col.declaredType;
      const QString coll = CollationOf(kind);
      if (!coll.isEmpty()) def += ' ' + coll;
    }
    // The key takes the new name of a renamed column, while the copy below still selects by the
    // old one.
    if (col.primaryKeyPosition > 0) keyColumns << qMakePair(col.primaryKeyPosition, name);
    defs << def;
    newNames << QuoteIdentifier(name);
    selectExprs << QuoteIdentifier(col.name);
  }
  // Key order can differ from column order. With A at key position 2 and B at position 1, the
  // pairs sort to (1,B), (2,A) and the key becomes B,A.
  std::sort(keyColumns.begin(), keyColumns.end());
  QStringList key;
  for (const auto& k : keyColumns) key << k.second;
  if (newKey) key = *newKey;
  if (!key.isEmpty()) {
    // SQLite allows AUTOINCREMENT only on a column that declares the key itself, so this case
    // writes it into the column definition. The quoted name plus a space matches the whole name
    // and not a longer one that begins alike.
    if (autoIncrement && key.size() == 1 && !newKey) {
      for (QString& d : defs)
        if (d.startsWith(QuoteIdentifier(key.first()) + ' ', Qt::CaseInsensitive))
          d += " PRIMARY KEY AUTOINCREMENT";
    } else {
      QStringList quoted;
      for (const QString& k : key) quoted << QuoteIdentifier(k);
      defs << "CONSTRAINT \"PrimaryKey\" PRIMARY KEY (" + quoted.join(',') + ")";
    }
  }
  // The rebuild goes through a table of a name no other table has: an
  // existing table is never dropped to make room for it.
  QString scratch = r.table + "__REBUILD";
  // For table X the names tried are X__REBUILD, X__REBUILD2, X__REBUILD3 and so on. The query does
  // not filter by type, so indexes and views count as taken names too.
  for (int n = 2; c->SelectValue("SELECT COUNT(*) FROM sqlite_master WHERE name = ? COLLATE NOCASE",
                                  {scratch}).toInt() > 0; ++n)
    scratch = r.table + "__REBUILD" + QString::number(n);
  const QStringList statements = {
      "CREATE TABLE " + QuoteIdentifier(scratch) + " (\n" + defs.join(",\n") + "\n)",
      "INSERT INTO " + QuoteIdentifier(scratch) + " (" + newNames.join(',') + ") SELECT " +
          selectExprs.join(',') + " FROM " + QuoteIdentifier(r.table),
      "DROP TABLE " + QuoteIdentifier(r.table),
      "ALTER TABLE " + QuoteIdentifier(scratch) + " RENAME TO " + QuoteIdentifier(r.table),
  };
  // The nested form is used because an update step may already hold a transaction on this
  // connection.
  if (!c->BeginNested()) {
    *error = c->LastError();
    return false;
  }
  // The order matters: rows are copied before the old table is dropped, and the indexes come last
  // because their saved statements name the table by its original name, which exists again only
  // after the rename.
  for (const QString& sql : statements + indexSql) {
    if (!c->Execute(sql)) {
      *error = c->LastError();
      c->RollbackNested();
      return false;
    }
  }
  if (!c->CommitNested()) {
    *error = c->LastError();
    c->RollbackNested();
    return false;
  }
  Q_UNUSED(target);
  return true;
}

bool SchemaSession::ChangeFieldTypes(const QString& target, const QString& changeList,
                                     bool silent) {
  const Resolved r = Resolve(target);
  const auto changes = ParseTypeChangeList(changeList);
  QString error;
  // One rebuild for the whole list: all changes happen or none.
  if (!r.connection || !RebuildTable(r, changes, nullptr, &error)) {
    Complain(silent, "Non è possibile variare il campo " +
                         (changes.empty() ? QString() : changes.front().target.name) +
                         " della tabella " + target);
    return false;
  }
  // Names are registered only after the rebuild has succeeded, and under the new field name.
  QStringList registered;
  for (const auto& ch : changes)
    if (ch.target.registersZeroLength()) registered << ch.target.name;
  AddPending(target, registered);
  return true;
}

bool SchemaSession::CreateIndexIfMissing(const QString& target, const QString& indexName,
                                         const QString& columns, bool silent, const QString& where) {
  const Resolved r = Resolve(target);
  // The match is by name only: an existing index counts as done even if its columns or its where
  // condition differ.
  if (r.connection && IndexExists(target, indexName)) return true;
  if (!r.connection || !AllColumnsExist(target, ParseColumnList(columns)) ||
      !r.connection->Execute(BuildCreateIndexSql(r.table, indexName, ParseColumnList(columns), false, where))) {
    Complain(silent, "Non è possibile creare l'indice " + indexName + " per la tabella " + target);
    return false;
  }
  return true;
}

bool SchemaSession::DropIndexIfPresent(const QString& target, const QString& indexName,
                                       bool silent) {
  const Resolved r = Resolve(target);
  // An absent index is already the wanted result. Without a connection nothing can be known, so
  // that case falls through to a failure.
  if (r.connection && !IndexExists(target, indexName)) return true;
  bool ok = r.connection != nullptr;
  if (ok) {
    if (indexName.compare("PrimaryKey", Qt::CaseInsensitive) == 0) {
      // SQLite keeps the key in the table definition: rebuild without it.
      const QStringList noKey;
      QString error;
      ok = RebuildTable(r, {}, &noKey, &error);
    } else {
      ok = r.connection->Execute(BuildDropIndexSql(r.table, indexName));
    }
  }
  if (!ok)
    Complain(silent, "Non è possibile eliminare l'indice " + indexName + " per la tabella " + target);
  return ok;
}

bool SchemaSession::CreateIndexWithOptions(const QString& target, const QString& indexName,
                                           const QString& columns, bool primary,
                                           bool ignoreNulls) {
  Q_UNUSED(ignoreNulls);
  const Resolved r = Resolve(target);
  if (!r.connection) {
    Report("Non è possibile creare l'indice " + indexName + " per la tabella " + target);
    return false;
  }
  // For "PrimaryKey" a key on other columns also counts as present, so replacing a key takes a
  // DropIndexIfPresent first.
  if (IndexExists(target, indexName)) return true;
  if (!AllColumnsExist(target, ParseColumnList(columns))) {
    Report("Non è possibile creare l'indice " + indexName + " per la tabella " + target);
    return false;
  }
  QString error;
  bool ok;
  // The flag, not the index name, decides between a rebuild and an ordinary index. Failures below
  // report the database's own text.
  if (primary) {
    const QStringList key = ParseColumnList(columns);
    ok = RebuildTable(r, {}, &key, &error);
  } else {
    ok = r.connection->Execute(BuildCreateIndexSql(r.table, indexName, ParseColumnList(columns)));
    error = r.connection->LastError();
  }
  if (!ok) Report(error);
  return ok;
}

bool SchemaSession::SetAllowZeroLength(const QString& target, const QString& fieldNames,
                                       bool silent) {
  Q_UNUSED(target);
  Q_UNUSED(fieldNames);
  Q_UNUSED(silent);
  return true;  // SQLite text columns always accept an empty string.
}

// Both lists are emptied whatever the outcome, so the next pass starts fresh.
bool SchemaSession::ApplyPendingZeroLength() {
  bool ok = true;
  for (int i = 0; i < pendingTables_.size() && ok; ++i)
    ok = SetAllowZeroLength(pendingTables_[i], pendingFields_.value(i));
  pendingTables_.clear();
  pendingFields_.clear();
  return ok;
}

// Each table goes before its indexes, which need its columns. Alias DATI_GLOBAL and table T give
// the target "DATI_GLOBAL:T". What was created before a failure stays unless the caller's
// transaction undoes it, and a second run passes over it.
bool SchemaSession::CreateSchema(const QString& alias, const SchemaDef& schema) {
  const QString prefix = alias.isEmpty() ? QString() : alias + ':';
  for (const TableDef& t : schema) {
    if (!CreateTableFromFieldList(prefix + t.name, t.fields, t.primaryKey)) return false;
    for (const IndexDef& ix : t.indexes)
      if (!CreateIndexIfMissing(prefix + t.name, ix.name, ix.columns)) return false;
  }
  return true;
}

}  // namespace crv
