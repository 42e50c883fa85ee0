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
//
// MOVINVII: the versions of its documents this company sent, one row per
// document, destination site and package: IDDOC the document here (a
// deletion's, once it is gone), FILIALE the site the package went to,
// NRTRASF the package's number, TABNAME "MOVIVA", "GIOCON" (a journal
// entry alone) or "MOVCANC" (its deletion), VARDAT the change stamp of the
// header as it went out. What a receiver's package says it last received
// of a document is measured against it (exchange/engine/sent_versions.h).
// It never travels.
//
// MOVCONFL: the received versions held beside a document changed here
// since it was last sent (or deleted here), one row per sender's document
// (FILIALE, ORIGID): IDDOC the document here, TABNAME to TOTFATT describe
// the received version, MOTIVO why it was not applied (OKCOPPIA -1: it
// is one side of a linked purchase and self-invoice, and waits for the
// other side's version to keep the pair whole), DISCNAME and
// NRTRASF the package that brought it, VARRIC its change stamp at the
// sender, RIGHE its rows as they would be written here. It stays until the
// operator chooses which version stands, or a later package settles it
// (exchange/engine/transfer_conflicts.h). It never travels.
const SchemaDef& CompanyUpkeepTables();

// The company table the upkeep adds, by name (nullptr when it is none).
const TableDef* CompanyUpkeepTable(const QString& name);

// True when one of the tables is missing.
bool HasMissingTables(const SchemaSession& session, const SchemaDef& tables);
// Creates the missing ones on the company connection.
bool CreateMissingTables(SchemaSession& session, const SchemaDef& tables);

}  // namespace crv
