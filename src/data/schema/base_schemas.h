#pragma once
#include "data/schema/table_def.h"

namespace crv {

// The tables each database file starts with. The company, global and
// registry templates are at version "1.0": the tables and columns that later
// update steps add are left out, so the real update chains bring every new
// database to its current version.
const SchemaDef& CompanyBaseSchema();   // KV-VUOTO.MDB, REL "1.0"
const SchemaDef& GlobalBaseSchema();    // QV-GlobalCorvela.MDB, REL "1.0"
const SchemaDef& SharedTablesSchema();  // QV-Tabelle.MDB (no updater)
const SchemaDef& RegistryBaseSchema();  // ZEMBAnacom.MDB, REL "1.0": VERSIONE only
const SchemaDef& AgendaSchema();        // ZEMBAgenda.MDB and ZEMBScaden.MDB

}  // namespace crv
