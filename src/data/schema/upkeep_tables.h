#pragma once
#include <QString>
#include <vector>

#include "data/schema/table_def.h"

namespace crv {

class SchemaSession;

// Tables a release added to the company database after its last schema
// version. Like the upkeep's indexes they are created when the company is
// opened, without a new version (the office overview, transfers and peers
// compare versions), so a company file of the same version written by an
// earlier release may lack them until then.
//
// MOVCANC: the documents deleted after they went out by a transfer, one row
// per document id (the sender's IDDOC; a document deleted again under the
// same id rewrites its row). TABNAME says what was deleted ("MOVIVA" a VAT
// document, "GIOCON" a journal-only entry); TIPOREG, DATREG, NRDOC, NRPROT
// and DES describe it for the receiver's report; the audit columns stamp
// the deletion, and FLAGTRASF marks it as the documents are marked: 1
// recorded, 3 or 4 sent. The transfer database carries a table of the same
// shape.
//
// MOVCANCRIC: the received deletions this company kept, one row per
// sender's document (FILIALE, the sender's site; ORIGID, its id): IDDOC
// the document here, TABNAME to DES as in MOVCANC, MOTIVO why it was kept
// (last tried), DISCNAME the package that brought the deletion. A row
// stays until the deletion is applied or the operator dismisses it; every
// import tries it again. It never travels.
const SchemaDef& CompanyUpkeepTables();

// The company table the upkeep adds, by name (nullptr when it is none).
const TableDef* CompanyUpkeepTable(const QString& name);

// True when one of the tables is missing.
bool HasMissingTables(const SchemaSession& session, const SchemaDef& tables);
// Creates the missing ones on the company connection.
bool CreateMissingTables(SchemaSession& session, const SchemaDef& tables);

}  // namespace crv
