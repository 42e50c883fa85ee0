/*
 * Builds a new installation on disk and brings existing databases forward through their update
 * chains. CreateInstallation lays out folders, copies the list files, creates each database with
 * CreateDatabaseFile, adds starting rows and ends in UpdateInstallationDatabases. The steps share
 * the process-wide folder paths, so SetupFolders must run before a path such as TablesDatabasePath
 * is used. Failures travel back as false with a text in the optional error argument.
 */
#include "data/schema/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "common/clock.h"
#include "common/dates.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/schema/base_schemas.h"
#include "data/schema/reference_rows.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"

namespace crv {
namespace {

// Returns false so that callers can report and leave in one statement; a null error just drops the
// text.
bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Builds the row from the schema's own VERSIONE definition, so schemas with different OK columns
// all work. The global one has COD, REL and OKAUX1 to OKAUX9: eleven columns, eleven marks, with
// each OK column set to 0. A schema without VERSIONE gives false.
bool InsertVersionRow(TMAdoConnection& db, const SchemaDef& schema, const QString& rel) {
  for (const TableDef& t : schema) {
    if (t.name != "VERSIONE") continue;
    QStringList cols{"COD", "REL"};
    QVariantList values{"01", rel};
    for (const FieldDef& f : ParseFieldList(t.fields)) {
      if (f.name.startsWith("OK")) {
        cols << f.name;
        values << 0;
      }
    }
    return db.Execute("INSERT INTO VERSIONE (" + cols.join(',') + ") VALUES (" +
                          QStringList(QList<QString>(cols.size(), "?")).join(',') + ")",
                      values);
  }
  return false;
}

// Fourteen columns are filled by ten bound values and four literals, so a new column needs its
// mark or literal at the same position. One timestamp is read once and used for all three date
// columns.
bool AddAdministrator(TMAdoConnection& db) {
  const QString now = SqlDateTime(Now());
  return db.Execute(
      "INSERT INTO \"USER\" (COD, USERNAME, DES, PASSWORD, CONFPASS, GRUPPO, NEWOP, NEWDATA, "
      "VAROP, VARDAT, VARWEB, STATMODE, STATOP, FLAGTRASF) "
      "VALUES (?,?,?,?,?,'',?,?,?,?,?,0,'',1)",
      {"SYS", "SYS", "SYS", "TULPE", "TULPE", "SYS", now, "SYS", now, now});
}

// The order of the lines is fixed: program folder, data root, shared data folder, then the folder
// of the global database.
bool WriteRedirection(const QString& root, QString* error) {
  QFile f(root + "/DATIQV.DIR");
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    return Fail(error, "Impossibile scrivere " + f.fileName());
  QTextStream out(&f);
  out << InstallationProgramFolder(root) << '\n'
      << root << '\n'
      << root + "/QV-ZEMBDATI" << '\n'
      << InstallationProgramFolder(root) + "/QV-DATI" << '\n';
  return true;
}

}  // namespace

QString InstallationProgramFolder(const QString& root) { return root + "/QV-CORVELA"; }

QString StandardListsSource() {
  QStringList candidates;
  // Qt knows the program's folder only once an application object exists; without one, just the
  // source tree is tried.
  if (QCoreApplication::instance())
    candidates << QDir(QCoreApplication::applicationDirPath()).filePath("config/toolkit");
#ifdef CRV_TOOLKIT_SOURCE_DIR
  candidates << QStringLiteral(CRV_TOOLKIT_SOURCE_DIR);
#endif
  // A folder that exists but holds no .LST file is passed over, so the next candidate still gets
  // its chance.
  for (const QString& folder : candidates)
    if (!QDir(folder).entryList({"*.LST"}, QDir::Files).isEmpty()) return folder;
  return QString();
}

bool CopyStandardLists(const QString& from, const QString& to, QString* error) {
  if (!QDir().mkpath(to)) return Fail(error, "Impossibile creare " + to);
  const QStringList files = QDir(from).entryList({"*.LST"}, QDir::Files);
  if (files.isEmpty()) return Fail(error, "Liste standard non trovate in " + from);
  for (const QString& name : files) {
    const QString target = QDir(to).filePath(name);
    // QFile::copy does not overwrite, so an old file of that name has to go first.
    if (QFileInfo::exists(target)) QFile::remove(target);
    if (!QFile::copy(QDir(from).filePath(name), target)) return Fail(error, "Impossibile copiare " + target);
  }
  return true;
}

bool CreateDatabaseFile(const QString& path, const SchemaDef& schema, const QString& rel,
                        QString* error) {
  if (QFileInfo::exists(path)) return Fail(error, "Il file esiste gia': " + path);
  TMAdoConnection db;
  if (!db.Open(path, true)) return Fail(error, db.LastError());
  SchemaSession session;
  // The table names in a schema carry no alias, and a target without alias means the company
  // database, so whatever file is being built is bound under that alias.
  session.SetConnection(kAliasCompany, &db);
  // Tables and version row go into one transaction, so a file is not committed with a schema but
  // no version.
  if (!db.BeginNested()) return Fail(error, db.LastError());
  bool ok = session.CreateSchema(QString(), schema);
  if (ok && !rel.isEmpty()) ok = InsertVersionRow(db, schema, rel);
  if (!ok) {
    // The reason is taken before the rollback and close, which could replace it. The file is then
    // removed, because the existence test at the top would refuse a second attempt.
    const FailureText why = db.LastError();
    db.RollbackAll();
    db.Close();
    QFile::remove(path);
    return Fail(error, "Creazione archivio fallita " + path + ": " + why);
  }
  if (!db.CommitNested()) return Fail(error, db.LastError());
  return true;
}

bool UpdateInstallationDatabases(QString* error) {
  TMAdoConnection global, tables, registry;
  if (!global.Open(GlobalDatabasePath)) return Fail(error, global.LastError());
  tables.Open(TablesDatabasePath);
  // A missing registry file is not an error: the unopened connection is still bound, and the
  // global step from "1.1" to "1.2" tests Connected() and passes over the import.
  if (QFileInfo::exists(RegistryDatabasePath)) registry.Open(RegistryDatabasePath);
  SchemaSession session;
  session.SetConnection(kAliasGlobal, &global);
  session.SetConnection(kAliasTables, &tables);
  session.SetConnection(kAliasRegistry, &registry);
  // The registry comes first because that global step fills it and needs it at its current
  // structure. A chain that stops early shows up as a version other than the expected one.
  if (registry.Connected()) {
    TDataUpdateAnagra anagra(session);
    const QString v = UpdateDatabaseVersion(
        registry, [&](bool& c, QString& ver) { anagra.UpdateDatabase(c, ver); });
    if (v != RegistrySchemaVersion)
      return Fail(error, "Anagrafica comune ferma alla versione " + v);
  }
  TDataUpdateGlobal updater(session);
  const QString v =
      UpdateDatabaseVersion(global, [&](bool& c, QString& ver) { updater.UpdateDatabase(c, ver); });
  if (v != GlobalSchemaVersion) return Fail(error, "Archivio globale fermo alla versione " + v);
  return true;
}

bool UpdateCompanyDatabase(const QString& path, const QString& companyCode, QString* error) {
  TMAdoConnection company, tables;
  if (!company.Open(path)) return Fail(error, company.LastError());
  // Only the company database has to open; the result for the shared tables is not examined here.
  tables.Open(TablesDatabasePath);
  SchemaSession session;
  session.SetConnection(kAliasCompany, &company);
  session.SetConnection(kAliasTables, &tables);
  UpdateEnvironment env;
  env.companyCode = companyCode;
  TDataUpdateCo updater(session, env);
  const QString v =
      UpdateDatabaseVersion(company, [&](bool& c, QString& ver) { updater.UpdateDatabase(c, ver); });
  if (v != CompanySchemaVersion) return Fail(error, "Archivio ditta fermo alla versione " + v);
  return true;
}

bool CreateInstallation(const QString& rootIn, QString* error) {
  const QString root = QDir(rootIn).absolutePath();
  const QString program = InstallationProgramFolder(root);
  if (!QDir().mkpath(program + "/QV-DATI")) return Fail(error, "Impossibile creare " + program);
  if (QFileInfo::exists(program + "/QV-DATI/QV-GlobalCorvela" + DatabaseFileExt()))
    return Fail(error, "Esiste gia' un'installazione in " + root);
  if (!WriteRedirection(root, error)) return false;
  // From here on the folder and database paths point into the new installation. DATIQV.DIR is
  // written before this call because it holds the folders for SetupFolders.
  SetupFolders(program);
  if (!CopyStandardLists(StandardListsSource(), ConfigToolkitFolder, error)) return false;
  for (const QString& folder : {DataFolder, CommonDataFolder, SiblingFolder, SiblingFolder + "/DBVUOTO"})
    if (!QDir().mkpath(folder)) return Fail(error, "Impossibile creare " + folder);

  if (!CreateDatabaseFile(TablesDatabasePath, SharedTablesSchema(), QString(), error)) return false;
  {
    TMAdoConnection tables;
    if (!tables.Open(TablesDatabasePath) ||
        !InsertReferenceRows(tables, SharedTablesReferenceRows()))
      return Fail(error, ReasonWith(QStringLiteral("Tabelle comuni"), tables.LastError()));
  }
  // The template is copied while still at "1.0". The final update then moves only the copy
  // forward, and the template stays as the starting point.
  const QString registryTemplate = SiblingFolder + "/DBVUOTO/ZEMBAnacom" + DatabaseFileExt();
  if (!CreateDatabaseFile(registryTemplate, RegistryBaseSchema(), "1.0", error)) return false;
  if (!QFile::copy(registryTemplate, RegistryDatabasePath))
    return Fail(error, "Impossibile creare " + RegistryDatabasePath);
  // Agenda and deadlines share one schema and get no version row, as their rel is empty. The
  // company template stays at "1.0"; UpdateCompanyDatabase is what moves a company database on.
  if (!CreateDatabaseFile(AgendaDatabasePath, AgendaSchema(), QString(), error) ||
      !CreateDatabaseFile(DeadlinesDatabasePath, AgendaSchema(), QString(), error) ||
      !CreateDatabaseFile(DataFolder + "/KV-VUOTO" + DatabaseFileExt(), CompanyBaseSchema(), "1.0",
                          error) ||
      !CreateDatabaseFile(GlobalDatabasePath, GlobalBaseSchema(), "1.0", error))
    return false;
  {
    // The inner scope ends this connection before UpdateInstallationDatabases opens the same file.
    TMAdoConnection global;
    if (!global.Open(GlobalDatabasePath) || !AddAdministrator(global))
      return Fail(error, ReasonWith(QStringLiteral("Utente SYS"), global.LastError()));
  }
  return UpdateInstallationDatabases(error);
}

}  // namespace crv
