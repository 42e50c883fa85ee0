/*
 * Turns schema definitions into tables on an open connection, either one given definition or a
 * choice of them by name, stopping at the first failure.
 */
#include "support/schema_tables.h"

#include "data/ado_connection.h"
#include "data/schema/ddl.h"
#include "data/schema/field_list.h"

namespace crv::test {

// SkipEmptyParts makes an empty key an empty column list. Indexes come after the table they refer
// to.
bool CreateTableFromFieldList(TMAdoConnection& connection, const TableDef& table) {
  const auto sql = BuildCreateTableSql(table.name, ParseFieldList(table.fields),
                                       table.primaryKey.split(',', Qt::SkipEmptyParts));
  if (!sql || !connection.Execute(*sql)) return false;
  for (const IndexDef& index : table.indexes) {
    if (!connection.Execute(BuildCreateIndexSql(table.name, index.name, index.columns.split(','))))
      return false;
  }
  return true;
}

// Names match exactly, case included. Tables made before a failure are not undone here.
bool CreateSchemaTables(TMAdoConnection& connection, const SchemaDef& schema, const QStringList& names) {
  for (const QString& name : names) {
    auto it = std::find_if(schema.begin(), schema.end(), [&](const TableDef& t) { return t.name == name; });
    if (it == schema.end() || !CreateTableFromFieldList(connection, *it)) return false;
  }
  return true;
}

}  // namespace crv::test
