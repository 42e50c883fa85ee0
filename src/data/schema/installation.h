#pragma once
#include <QString>

#include "data/schema/table_def.h"

namespace crv {

// Creates a new installation under root, laid out as the program expects
// when its program folder is root/QV-CORVELA (data root = root):
//   root/DATIQV.DIR                      the four folders, for SetupFolders(root)
//   root/QV-CORVELA/                     program folder (config, LogAccess ...)
//   root/QV-CORVELA/config/toolkit/      the standard list definitions
//   root/QV-CORVELA/QV-DATI/QV-GlobalCorvela.MDB   global database, at "1.6"
//   root/QV-CORVELA/QV-DATI/KV-VUOTO.MDB            empty company template, "1.0"
//   root/QV-ZEMBDATI/QV-Tabelle.MDB      shared tables with reference rows
//   root/QV-ZEMBDATI/ZEMBScaden.MDB      deadlines agenda
//   root/QV-PENNARK/ZEMBAnacom.MDB       common registry, at "3.9"
//   root/QV-PENNARK/DBVUOTO/ZEMBAnacom.MDB  empty registry template, "1.0"
//   root/QV-PENNARK/ZEMBAgenda.MDB       appointments
// Each updated database is built at "1.0" and brought forward by the real
// update chains. The global database holds the administrator SYS
// (password "TULPE"). Sets the process-wide folder paths (SetupFolders).
// Refuses a root that already holds a global database.
bool CreateInstallation(const QString& root, QString* error = nullptr);

// The standard list definitions that every installation gets in
// <program folder>/config/toolkit: the copy next to the running program
// (config/toolkit), else the one in the source tree it was built from.
// Empty when neither exists.
QString StandardListsSource();

// Copies the .LST files of from into to (created when missing), replacing
// files of the same name.
bool CopyStandardLists(const QString& from, const QString& to, QString* error = nullptr);

// Program folder of an installation made by CreateInstallation.
QString InstallationProgramFolder(const QString& root);

// Creates one database file from a schema, with VERSIONE "01" at rel when
// rel is not empty (the schema must then have VERSIONE). Fails when the
// file exists.
bool CreateDatabaseFile(const QString& path, const SchemaDef& schema, const QString& rel,
                        QString* error = nullptr);

// Brings the databases of an installation to their current versions
// through the update chains (registry, then global), as the program does at
// start-up. Uses the process-wide folder paths.
bool UpdateInstallationDatabases(QString* error = nullptr);

// Opens a company database and brings it to the current version.
bool UpdateCompanyDatabase(const QString& path, const QString& companyCode,
                           QString* error = nullptr);

}  // namespace crv
