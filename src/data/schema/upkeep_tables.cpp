/*
 * Keeps the table definitions as data, and lets one list serve the lookup by name, the check for
 * missing tables and their creation. Presence is judged by table name alone, so a column added to
 * a definition here does not reach a database that already has the table.
 */
#include "data/schema/upkeep_tables.h"

#include <QString>

#include "data/schema/structure_routines.h"

namespace crv {

const SchemaDef& CompanyUpkeepTables() {
  static const SchemaDef tables = {
      {"MOVCANC",
       "HEADER;IDDOC,!;TABNAME,A,6;TIPOREG,A,1;DATREG,D;NRDOC,A,8;NRPROT,!;DES,A,75",
       "IDDOC",
       {}},
      {"MOVCANCRIC",
       "HEADER;FILIALE,A,2;ORIGID,!;IDDOC,!;TABNAME,A,6;TIPOREG,A,1;DATREG,D;NRDOC,A,8;NRPROT,!;DES,A,75;"
       "MOTIVO,A,120;DISCNAME,A,60",
       "FILIALE,ORIGID",
       {}},
      {"MOVINVII", "IDDOC,!;FILIALE,A,2;NRTRASF,!;TABNAME,A,6;VARDAT,D", "IDDOC,FILIALE,NRTRASF", {}},
      {"MOVCONFL",
       "HEADER;FILIALE,A,2;ORIGID,!;IDDOC,!;TABNAME,A,6;TIPOREG,A,1;DATREG,D;NRDOC,A,8;NRPROT,!;DES,A,75;"
       "TOTFATT,#;MOTIVO,A,120;OKCOPPIA,%;DISCNAME,A,60;VARRIC,D;NRTRASF,!;RIGHE,M",
       "FILIALE,ORIGID",
       {}},
  };
  return tables;
}

// The result points into the static list above, so the caller must not delete it.
const TableDef* CompanyUpkeepTable(const QString& name) {
  for (const TableDef& t : CompanyUpkeepTables())
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

bool HasMissingTables(const SchemaSession& session, const SchemaDef& tables) {
  for (const TableDef& t : tables)
    if (!session.TableExists(t.name)) return true;
  return false;
}

bool CreateMissingTables(SchemaSession& session, const SchemaDef& tables) {
  for (const TableDef& t : tables) {
    // Skips the table's indexes too: they are created only together with their table.
    if (session.TableExists(t.name)) continue;
    // The first failure ends the run, with later tables not attempted.
    if (!session.CreateTableFromFieldList(t.name, t.fields, t.primaryKey)) return false;
    for (const IndexDef& ix : t.indexes)
      if (!session.CreateIndexIfMissing(t.name, ix.name, ix.columns)) return false;
  }
  return true;
}

}  // namespace crv
