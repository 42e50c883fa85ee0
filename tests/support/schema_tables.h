#pragma once
#include <QString>
#include <QStringList>

#include "data/schema/table_def.h"

namespace crv {
class TMAdoConnection;
}

namespace crv::test {

// Creates one table from its field list (the schema notation) and key.
bool CreateTableFromFieldList(TMAdoConnection& connection, const TableDef& table);
// Creates the named tables of a schema; false when one is missing or fails.
bool CreateSchemaTables(TMAdoConnection& connection, const SchemaDef& schema, const QStringList& names);

}  // namespace crv::test
