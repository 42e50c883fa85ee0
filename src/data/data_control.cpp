/*
 * Owns the connections to the program's databases and lends out pooled queries and tables that run
 * on them. DataControlCreate opens the shared databases and gathers messages for the operator, and
 * UpdateGlobalDatabases then brings their schemas and delivered rows up to date. Borrowers take a
 * dataset from a pool, may point it at another connection, and give it back, which restores the
 * connection it had. A dataset's Tag marks it as lent, and the global DataControl pointer lets
 * scopes such as PooledQuery reach the pools.
 */
#include "data/data_control.h"

#include <QFileInfo>

#include "common/folders.h"
#include "data/ado_query.h"
#include "data/ado_table.h"
#include "data/schema/reference_rows.h"
#include "data/versione.h"

namespace crv {

// Empty until installed; UpdateGlobalDatabases skips a registry or global hook that is not set.
SchemaUpdateProc CompanyUpdateHook;
SchemaUpdateProc GlobalUpdateHook;
SchemaUpdateProc RegistryUpdateHook;
bool RegistryDatabaseOpen = false;
bool AgendaDatabaseOpen = false;
TDataControl* DataControl = nullptr;

// Only the first colon splits: "A:B:C" gives alias "A" and table "B:C". ":X" still counts as
// having an alias, an empty one, which ConnectionByName answers with nullptr rather than the
// company database.
AliasTableName AliasTableName::Parse(const QString& name) {
  AliasTableName r;
  int colon = name.indexOf(':');
  if (colon < 0) {
    r.table = name.trimmed();
    return r;
  }
  r.hasAlias = true;
  r.alias = name.left(colon).trimmed();
  r.table = name.mid(colon + 1).trimmed();
  return r;
}

void OpenDatabaseFile(TMAdoConnection& connection, const QString& path, bool open,
                      bool skipKeyCheck, OpenDatabaseResult& result) {
  result = OpenDatabaseResult();
  // Closed before the path is looked at, so a missing file never leaves the connection on the
  // database it had before.
  connection.Close();
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  result.Exists = true;
  if (!skipKeyCheck) {
    if (connection.Open(path) && !TDataControl::CheckKeys(connection))
      result.messages << "Il data base: " + path + "\r" + "contiene tabelle senza indici";
    if (!open) connection.Close();
  }
  if (!open) return;
  // The connection opened for the key check is reused. When that opening failed, or the check was
  // skipped, the file is opened here and a failure is reported.
  if (!connection.Connected() && !connection.Open(path)) {
    result.messages << connection.LastError();
    result.Failed = true;
    return;
  }
  result.Connected = connection.Connected();
}

bool CloseConnection(TMAdoConnection& connection) {
  // Close() rolls back whatever is pending.
  connection.Close();
  return true;
}

void ListTableNames(TMAdoConnection& connection, QStringList& list, bool tables,
                    bool systemTables, bool views) {
  list.clear();
  QList<QVariantList> rows;
  if (!connection.Select("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                         "ORDER BY name",
                         {}, &rows))
    return;
  for (const QVariantList& r : rows) {
    const QString name = r[0].toString();
    const bool view = r[1].toString() == QLatin1String("view");
    // SQLite's own tables, such as the sqlite_sequence it makes for AUTOINCREMENT, count as system
    // tables; CheckKeys leaves them out because they have no primary key.
    const bool system = !view && name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
    if ((view && views) || (system && systemTables) || (!view && !system && tables)) list << name;
  }
}

bool TDataControl::CheckKeys(TMAdoConnection& connection) {
  if (!connection.Connected()) return false;
  QStringList names;
  ListTableNames(connection, names, true, false, false);
  for (const QString& t : names) {
    if (t.compare(QLatin1String("TABBOLLI"), Qt::CaseInsensitive) == 0) continue;
    bool ok = false;
    QVariant keyColumns = connection.SelectValue(
        "SELECT COUNT(*) FROM pragma_table_info(?) WHERE pk > 0", {t}, &ok);
    if (!ok || keyColumns.toInt() == 0) return false;
  }
  return true;
}

TDataControl::TDataControl() {
  DataControl = this;
  for (int i = 0; i < kPoolSize; ++i) {
    queries_[i] = std::make_unique<TMAdoQuery>(&DBDitta);
    queries_[i]->Name = QStringLiteral("Q%1").arg(i + 1);
    tables_[i] = std::make_unique<TMAdoTable>(&DBDitta);
    tables_[i]->Name = QStringLiteral("T%1").arg(i + 1);
  }
  QuerySel = std::make_unique<TMAdoQuery>(&DBDitta);
  QuerySel->Name = "QuerySel";
  QuerySel->AutoCalcFields = false;
  testLink = std::make_unique<TMAdoQuery>(&DBDitta);
  testLink->Name = "testLink";
  testLink->AutoCalcFields = false;
  QueryFind = std::make_unique<TMAdoQuery>(&DBDitta);
  QueryFind->Name = "QueryFind";
  QueryGlobal = std::make_unique<TMAdoQuery>(&DBGlobal);
  QueryGlobal->Name = "QueryGlobal";
  QueryGlobal->AutoCalcFields = false;
}

TDataControl::~TDataControl() {
  DataControlDestroy();
  // Datasets go before the connections they listen to.
  for (auto& q : queries_) q.reset();
  for (auto& t : tables_) t.reset();
  QuerySel.reset();
  testLink.reset();
  QueryFind.reset();
  QueryGlobal.reset();
  // Cleared only when it still points here, so that destroying an older instance does not unset a
  // newer one.
  if (DataControl == this) DataControl = nullptr;
}

TMAdoQuery* TDataControl::AcquireQuery(bool optimistic) {
  for (int i = 0; i < kPoolSize; ++i) {
    TMAdoQuery* q = queries_[i].get();
    if (q->Tag != 0) continue;
    // Tag is the slot number plus one, so that 0 can mean free: slot 0 is lent with Tag 1.
    // ReleaseQuery finds the slot from it, so a borrower must leave Tag alone.
    q->Tag = i + 1;
    q->Close();
    q->SQL.clear();
    q->Params.clear();
    // Remembered because the borrower may move the query to another database; ReleaseQuery puts it
    // back for the next one.
    queryConnections_[i] = q->Connection();
    if (optimistic) q->LockType = ltOptimistic;
    return q;
  }
  TellPoolExhausted(QStringLiteral("Troppi oggetti query ..."));
  return nullptr;
}

void TDataControl::ReleaseQuery(TMAdoQuery* q) {
  if (!q) return;
  // An exception from Close is swallowed so that the slot is still freed, and because PooledQuery
  // releases from its destructor, where an escaping exception would end the program.
  try {
    q->Close();
  } catch (...) {
  }
  q->SQL.clear();
  q->Params.clear();
  // With Tag 0 the query is not on loan: it has been closed and cleared, but no connection is
  // restored.
  if (q->Tag != 0) {
    const int i = q->Tag - 1;
    if (i >= 0 && i < kPoolSize) q->SetConnection(queryConnections_[i]);
    q->Tag = 0;
    q->LockType = ltReadOnly;
  }
}

void TDataControl::TellPoolExhausted(const QString& text) {
  if (PoolExhausted)
    PoolExhausted(text);
  else
    qWarning("%s", qUtf8Printable(text));
}

TMAdoTable* TDataControl::AcquireTable(const QString& tableName, const QString& indexName) {
  // A table already lent is not handed out a second time, even under the
  // same name: two borrowers would move one cursor.
  for (int i = 0; i < kPoolSize; ++i) {
    TMAdoTable* t = tables_[i].get();
    if (t->Tag != 0) continue;
    t->Tag = i + 1;
    t->Close();
    t->SetTableName(tableName);
    t->SetIndexName(indexName);
    // The previous borrower's key must not carry over to the new table.
    t->KeyField.clear();
    t->KeyValue.clear();
    tableConnections_[i] = t->Connection();
    return t;
  }
  TellPoolExhausted(QStringLiteral("Troppi oggetti table ..."));
  return nullptr;
}

void TDataControl::ReleaseTable(TMAdoTable* t) {
  if (!t) return;
  try {
    t->Close();
  } catch (...) {
  }
  t->SetTableName(QString());
  t->SetIndexName(QString());
  // As for queries, Tag 3 means slot 2, whose remembered connection is restored before the table
  // is marked free.
  if (t->Tag != 0) {
    const int i = t->Tag - 1;
    if (i >= 0 && i < kPoolSize) t->SetConnection(tableConnections_[i]);
    t->Tag = 0;
  }
}

// Holds null when there is no data module or all ten queries are lent, so the caller tests the
// scope before using the query.
PooledQuery::PooledQuery(bool optimistic)
    : query_(DataControl ? DataControl->AcquireQuery(optimistic) : nullptr) {}

PooledQuery::~PooledQuery() {
  // When the data module is already gone its queries went with it, and the pointer must not be
  // touched.
  if (query_ && DataControl) DataControl->ReleaseQuery(query_);
}

QStringList TDataControl::DataControlCreate(const QString& operatorCode) {
  if (!operatorCode.isEmpty()) SetupLinkFolders(operatorCode);
  // The company database is closed and stays closed here; only the shared ones are opened again
  // below.
  CloseConnection(DBDitta);
  CloseConnection(DBGlobal);
  CloseConnection(DBTabelle);
  QStringList messages;
  const auto open = [&messages](TMAdoConnection& connection, const QString& path) {
    OpenDatabaseResult r;
    // Opens with the key check on. A missing file adds no message, so a database that is absent
    // has to be noticed by its connection being closed.
    OpenDatabaseFile(connection, path, true, false, r);
    messages << r.messages;
  };
  open(DBGlobal, GlobalDatabasePath);
  open(DBTabelle, TablesDatabasePath);
  RegistryDatabaseOpen = false;
  if (QFileInfo(RegistryDatabasePath).isFile()) {
    CloseConnection(DBPennark);
    open(DBPennark, RegistryDatabasePath);
    // The flag follows the connection, not the file: a registry file that exists but does not open
    // leaves it false, and its schema update is then skipped.
    RegistryDatabaseOpen = DBPennark.Connected();
  }
  AgendaDatabaseOpen = false;
  if (QFileInfo(AgendaDatabasePath).isFile()) {
    open(DBAGENDA, AgendaDatabasePath);
    AgendaDatabaseOpen = DBAGENDA.Connected();
  }
  return messages;
}

void TDataControl::DataControlDestroy() {
  for (TMAdoConnection* c : {&DBDitta, &DBGlobal, &DBTabelle, &DBScan, &DBFiscali, &DBPennark, &DBAGENDA})
    CloseConnection(*c);
}

// Two aliases lead to the global database, while the agenda database has none and is reached only
// through DBAGENDA.
TMAdoConnection* TDataControl::ConnectionByName(const QString& alias) {
  if (alias == QLatin1String("DATI_GLOBAL") || alias == QLatin1String("DATI_GLOBAL_FISC"))
    return &DBGlobal;
  if (alias == QLatin1String("DATI_DITTA")) return &DBDitta;
  if (alias == QLatin1String("DATI_TABELLE")) return &DBTabelle;
  if (alias == QLatin1String("DATI_SCAN")) return &DBScan;
  if (alias == QLatin1String("DATI_PENNARK")) return &DBPennark;
  if (alias == QLatin1String("DATI_FISCALI")) return &DBFiscali;
  return nullptr;
}

TMAdoConnection* TDataControl::ConnectionOfTable(const QString& aliasTableName, QString* table) {
  AliasTableName n = AliasTableName::Parse(aliasTableName);
  // The table name is handed back even when the alias is unknown and the result is nullptr.
  if (table) *table = n.table;
  return n.hasAlias ? ConnectionByName(n.alias) : &DBDitta;
}

QString TDataControl::GetConnectionFile(const TMAdoConnection& connection) const {
  if (!connection.Connected()) return QString();
  // The connection string is the file path itself (JetConnectionString).
  return connection.FileName();
}

bool TDataControl::CheckPrimaryKeys(TMAdoConnection& connection) { return CheckKeys(connection); }

namespace {

// The hook works on a copy of the version, and the stored one is replaced only when the hook
// reports a change.
void RunUpdateHook(const SchemaUpdateProc& hook, const QString& rel,
                   const std::function<void(const QString&)>& store) {
  bool changed = false;
  QString version = rel;
  hook(changed, version);
  if (changed) store(version);
}

}  // namespace

void TDataControl::UpdateGlobalDatabases() {
  if (GlobalDatabasesUpdated) return;
  if (RegistryDatabaseOpen && RegistryUpdateHook) {
    // Loads the stored version into RecVersioneRegistry, so it has to come before REL is passed to
    // the hook.
    ReadRegistryVersion("01");
    RunUpdateHook(RegistryUpdateHook, RecVersioneRegistry.REL, [](const QString& v) {
      RecVersioneRegistry.REL = v;
      WriteRegistryVersion("01");
    });
  }
  if (GlobalUpdateHook) {
    ReadGlobalVersion("01");
    RunUpdateHook(GlobalUpdateHook, RecVersioneGlobal.REL, [](const QString& v) {
      RecVersioneGlobal.REL = v;
      WriteGlobalVersion("01");
    });
  }
  // The delivered rows of the shared tables that later versions correct.
  RefreshDeliveredPartnerRoles(DBTabelle);
  // Both refreshes run whether or not a schema hook is installed.
  AddDeliveredOperationTypes(DBTabelle);
  // Set last: if a step above throws, the flag stays false and the next call goes through all the
  // steps again.
  GlobalDatabasesUpdated = true;
}

}  // namespace crv
