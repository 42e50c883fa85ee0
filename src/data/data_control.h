#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "data/ado_connection.h"

namespace crv {

// A schema updater: called with changed false and the database's current
// schema version; sets changed and the new version when it moved the schema.
using SchemaUpdateProc = std::function<void(bool& changed, QString& version)>;
extern SchemaUpdateProc CompanyUpdateHook;
extern SchemaUpdateProc GlobalUpdateHook;
extern SchemaUpdateProc RegistryUpdateHook;

// Process-wide flags of the data module.
extern bool RegistryDatabaseOpen;
extern bool AgendaDatabaseOpen;

struct OpenDatabaseResult {
  bool Exists = false;
  bool Connected = false;
  bool Failed = false;
  // What the operator is to be told, in order; the caller shows it.
  QStringList messages;
};

// Opens (open true) or only checks the database file at path on connection.
// A missing file leaves Exists false and reports nothing; unless
// skipKeyCheck, a database with a table without primary key is reported
// ("Il data base: <path>\rcontiene tabelle senza indici") and still opened;
// a file that cannot be opened reports the engine's message and sets Failed.
void OpenDatabaseFile(TMAdoConnection& connection, const QString& path, bool open,
                      bool skipKeyCheck, OpenDatabaseResult& result);
// Closes the connection; a pending transaction is rolled back (never
// committed: the work of an unfinished save must not survive). Always true.
bool CloseConnection(TMAdoConnection& connection);

// Splits "ALIAS:TABLE" (the alias is the text before the first colon).
struct AliasTableName {
  QString alias;
  QString table;
  bool hasAlias = false;
  static AliasTableName Parse(const QString& name);
};

// Names of the connection's tables, system tables and views as asked.
void ListTableNames(TMAdoConnection& connection, QStringList& list, bool tables,
                    bool systemTables, bool views);

// The global data module: the connections to every database, the pools of
// queries and tables any routine may borrow, the fixed datasets of the
// common data routines.
class TMAdoQuery;
class TMAdoTable;
class TMDataLink;
struct TKeyValue;

class TDataControl {
 public:

  TDataControl();
  ~TDataControl();
  TDataControl(const TDataControl&) = delete;
  TDataControl& operator=(const TDataControl&) = delete;

  TMAdoConnection DBGlobal, DBTabelle, DBDitta, DBPennark, DBAGENDA, DBScan, DBFiscali;

  // Opens the global, shared-tables, registry and agenda databases (after
  // log-in: operatorCode makes the operator's link folders). Returns what
  // the operator is to be told of databases that did not open or lack keys.
  QStringList DataControlCreate(const QString& operatorCode = QString());
  // Closes every connection (pending transactions rolled back).
  void DataControlDestroy();

  // DATI_GLOBAL, DATI_GLOBAL_FISC, DATI_DITTA, DATI_TABELLE, DATI_SCAN,
  // DATI_PENNARK, DATI_FISCALI (exact case); nullptr for anything else.
  TMAdoConnection* ConnectionByName(const QString& alias);
  // The connection of "ALIAS:TABLE" or of a bare name (DBDitta); nullptr for
  // an unknown alias.
  TMAdoConnection* ConnectionOfTable(const QString& aliasTableName, QString* table = nullptr);
  QString GetConnectionFile(const TMAdoConnection& connection) const;

  // True when every table of the connected database but TABBOLLI has a
  // primary key (false too when the connection is closed).
  bool CheckPrimaryKeys(TMAdoConnection& connection);
  static bool CheckKeys(TMAdoConnection& connection);

  // Runs the registry and global schema updaters once per run.
  void UpdateGlobalDatabases();
  bool GlobalDatabasesUpdated = false;

  // ---- pools of ten queries and ten tables any routine may borrow; a
  // borrower gives back on every path (see PooledQuery / PooledTable).
  static constexpr int kPoolSize = 10;
  // Told when a pool is exhausted: a leak deep inside a borrower that no
  // caller could report. The program shows it in a box; without it the
  // text goes to the log.
  std::function<void(const QString& text)> PoolExhausted;
  // The first free query (on DBDitta unless the borrower changes it), or
  // nullptr after "Troppi oggetti query ...".
  TMAdoQuery* AcquireQuery(bool optimistic = false);
  // Closes the query, clears its text and values and gives back the
  // connection it had when lent; read-only again.
  void ReleaseQuery(TMAdoQuery* query);
  // A free table set to the table and index, or nullptr after "Troppi
  // oggetti table ...". A table already lent is never lent again.
  TMAdoTable* AcquireTable(const QString& tableName, const QString& indexName);
  void ReleaseTable(TMAdoTable* table);
  TMAdoQuery* Query(int i) const { return queries_[i].get(); }
  TMAdoTable* Table(int i) const { return tables_[i].get(); }

  // The row of table ("ALIAS:TABLE" or a company table) whose key fields
  // ("A;B") equal the values; with a snapshot every column is copied into
  // it. False when no row matches, no value gives a condition, or the
  // query fails.
  bool LookupRecord(const QString& table, const QString& keyFields, TMDataLink* snapshot,
                    const std::vector<TKeyValue>& values);

  // Work due once a day, fired by the company opening's access record with
  // the previous access (overall, of the operator, of the company). The
  // flag is false on the call and not read afterwards.
  using FirstAccessEvent = std::function<void(bool& flag, const QDateTime& previousAccess)>;
  FirstAccessEvent OnFirstDailyAccess, OnFirstDailyOperatorAccess, OnFirstDailyCompanyAccess;

  // Fixed datasets of the common routines (on DBDitta).
  std::unique_ptr<TMAdoQuery> QuerySel, testLink, QueryFind, QueryGlobal;

 private:
  void TellPoolExhausted(const QString& text);

  std::unique_ptr<TMAdoQuery> queries_[kPoolSize];
  std::unique_ptr<TMAdoTable> tables_[kPoolSize];
  TMAdoConnection* queryConnections_[kPoolSize] = {};
  TMAdoConnection* tableConnections_[kPoolSize] = {};
};

// A pooled query borrowed for one scope and given back on every path.
class PooledQuery {
 public:
  explicit PooledQuery(bool optimistic = false);
  ~PooledQuery();
  PooledQuery(const PooledQuery&) = delete;
  PooledQuery& operator=(const PooledQuery&) = delete;
  TMAdoQuery* get() const { return query_; }
  TMAdoQuery* operator->() const { return query_; }
  explicit operator bool() const { return query_ != nullptr; }

 private:
  TMAdoQuery* query_ = nullptr;
};

// The single instance (set while one exists).
extern TDataControl* DataControl;

}  // namespace crv
