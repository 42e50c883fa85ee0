#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/schema/field_list.h"
#include "data/schema/table_def.h"

namespace crv {

class TMAdoConnection;

// Connection aliases of the program's databases.
inline constexpr const char* kAliasCompany = "DATI_DITTA";
inline constexpr const char* kAliasGlobal = "DATI_GLOBAL";
inline constexpr const char* kAliasTables = "DATI_TABELLE";
inline constexpr const char* kAliasRegistry = "DATI_PENNARK";

// What a table looks like in the database file, read back for probes and
// rebuilds.
struct ColumnInfo {
  QString name;
  QString declaredType;
  int primaryKeyPosition = 0;  // 1-based position in the key, 0 outside it
};

// The structure routines: create a table, add fields, change field types,
// create and drop indexes, each from the field-list notation, on the
// connection a target names ("ALIAS:TABLE", or a bare table for the company
// database). They skip what exists already, so a step can run again.
//
// Unlike Jet, SQLite DDL is transactional: a type change rebuilds the
// table inside one transaction, so a failure leaves the table as it was.
class SchemaSession {
 public:
  // alias "" and DATI_DITTA both name the company database.
  void SetConnection(const QString& alias, TMAdoConnection* connection);
  TMAdoConnection* ConnectionFor(const QString& alias) const;

  bool CreateTableFromFieldList(const QString& target, const QString& fieldList,
                           const QString& primaryKey, bool silent = false);
  bool AddFieldsFromFieldList(const QString& target, const QString& fieldList, bool silent = false);
  bool ChangeFieldTypes(const QString& target, const QString& changeList, bool silent = false);
  // where, when given, makes a partial index (see BuildCreateIndexSql).
  bool CreateIndexIfMissing(const QString& target, const QString& indexName,
                            const QString& columns, bool silent = false, const QString& where = QString());
  bool DropIndexIfPresent(const QString& target, const QString& indexName, bool silent = false);
  // Only ever asked for the primary key: "PrimaryKey" with primary set
  // re-keys the table (a rebuild in SQLite).
  bool CreateIndexWithOptions(const QString& target, const QString& indexName,
                              const QString& columns, bool primary, bool ignoreNulls);

  // SQLite has no AllowZeroLength property: the bookkeeping is kept so the
  // update protocol reads as it should, and the pass succeeds.
  bool SetAllowZeroLength(const QString& target, const QString& fieldNames, bool silent = false);
  bool ApplyPendingZeroLength();
  const QStringList& PendingZeroLengthTables() const { return pendingTables_; }
  const QStringList& PendingZeroLengthFields() const { return pendingFields_; }

  // Creates every table of a schema (with its indexes); false at the first
  // failure.
  bool CreateSchema(const QString& alias, const SchemaDef& schema);

  // Probes.
  bool TableExists(const QString& target) const;
  bool FieldExists(const QString& target, const QString& field) const;
  bool IndexExists(const QString& target, const QString& indexName) const;
  std::vector<ColumnInfo> Columns(const QString& target) const;

  // The failures the routines met (unless silent), in order, for the caller
  // to show once the update step's transaction has ended; taking empties
  // the list.
  QStringList TakeFailures();

 private:
  void Report(const QString& text);
  void Complain(bool silent, const QString& text);
  struct Resolved {
    TMAdoConnection* connection = nullptr;
    QString table;
  };
  Resolved Resolve(const QString& target) const;
  bool AllColumnsExist(const QString& target, const QStringList& columns) const;
  void AddPending(const QString& target, const QStringList& names);
  // Rebuilds the table in one transaction with columns replaced in place
  // (source -> new definition) and, when newKey is given, a new primary key;
  // rows and indexes are carried over.
  bool RebuildTable(const Resolved& r, const std::vector<TypeChangeDef>& changes,
                    const QStringList* newKey, QString* error);

  QHash<QString, TMAdoConnection*> connections_;
  QStringList pendingTables_;
  QStringList pendingFields_;
  QStringList failures_;
};

}  // namespace crv
