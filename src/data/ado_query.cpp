/*
 * Runs an SQL text and keeps its whole result in memory, so moving among the rows is arithmetic on
 * the index cur_. Run does the central work: it settles the column types, copies the rows and
 * decides whether the result can be written back to a single table. GetRecord, bookmarks and
 * record numbers then index rows_. An edit goes to the engine first, as a statement built from the
 * names and key columns Run found, and reaches rows_ once the engine has accepted it.
 */
#include "data/ado_query.h"

#include <sqlite3.h>

#include "data/ado_connection.h"
#include "data/column_field_types.h"
#include "data/keyset_cursor.h"
#include "data/schema/column_types.h"
#include "data/schema/ddl.h"
#include "data/sql_statement.h"
#include "data/table_schema.h"

namespace crv {
namespace {

TFieldType TypeOfDeclared(const char* declared, int* width) {
  *width = 0;
  // An expression has no declared type; ftUnknown leaves Run to take the type from the values.
  if (!declared) return ftUnknown;
  const QString t = QString::fromUtf8(declared);
  const ColumnKind kind = ColumnKindFromDeclaredType(t);
  if (kind == ColumnKind::Text) *width = TextWidthFromDeclaredType(t);
  return FieldTypeOfColumn(kind, t);
}

TFieldType TypeOfValue(int sqliteType) {
  switch (sqliteType) {
    case SQLITE_INTEGER: return ftLargeint;
    case SQLITE_FLOAT: return ftFloat;
    case SQLITE_BLOB: return ftBlob;
    default: return ftString;
  }
}

}  // namespace

TMAdoQuery::TMAdoQuery(TMAdoConnection* connection) : connection_(connection) {}

TMAdoQuery::~TMAdoQuery() {
  try {
    Close();
  } catch (...) {
  }
  // Needed when Close threw before InternalClose took the listener off: the listener captures this
  // object and must not outlive it.
  if (connection_ && closeListener_) connection_->RemoveCloseListener(closeListener_);
}

void TMAdoQuery::SetConnection(TMAdoConnection* connection) {
  if (connection == connection_) return;
  // Closes while connection_ is still the old one, because the listener's id belongs to that
  // connection.
  Close();
  connection_ = connection;
}

void TMAdoQuery::SetSql(const QString& sql, const QVariantList& params) {
  Close();
  SQL = sql;
  Params = params;
}

void TMAdoQuery::CheckConnection() const {
  if (!connection_ || !connection_->Connected())
    DatabaseError(QStringLiteral("Connessione non aperta per la query %1").arg(Name));
}

int TMAdoQuery::ExecSQL() {
  CheckConnection();
  if (!connection_->Execute(SQL, Params)) DatabaseError(connection_->LastError());
  return connection_->RowsAffected();
}

// Runs the statement: the field definitions from its columns, the rows
// (fetch) in their stored forms.
void TMAdoQuery::Run(bool fetch) {
  CheckConnection();
  SqlStatement st(*connection_, SQL);
  if (!st.IsValid() || !st.Bind(Params)) DatabaseError(st.LastError());
  sqlite3_stmt* h = st.Handle();
  const int n = st.ColumnCount();
  std::vector<TFieldType> types(n, ftUnknown);
  std::vector<int> widths(n, 0);
  for (int i = 0; i < n; ++i) types[i] = TypeOfDeclared(sqlite3_column_decltype(h, i), &widths[i]);
  // Raw rows first: an expression column takes the type of its first value.
  std::vector<std::vector<QVariant>> raw;
  while (st.Step()) {
    std::vector<QVariant> r(n);
    for (int i = 0; i < n; ++i) {
      // The first value that is not NULL fixes the column's type for the rows after it. A column
      // still ftUnknown on the next line therefore holds NULL here.
      if (types[i] == ftUnknown && sqlite3_column_type(h, i) != SQLITE_NULL)
        types[i] = TypeOfValue(sqlite3_column_type(h, i));
      r[i] = types[i] == ftUnknown ? ColumnToVariant(h, i) : ReadStoredValue(h, i, StoredKindOf(types[i]));
    }
    raw.push_back(std::move(r));
    if (!fetch) break;
  }
  // Step returns false both at the end of the rows and on a failure; without this test a broken
  // read would pass for a short result.
  if (st.HasError()) DatabaseError(st.LastError());

  pendingDefs_.Clear();
  QStringList tables;
  originNames_.clear();
  for (int i = 0; i < n; ++i) {
    if (types[i] == ftUnknown) types[i] = ftString;
    QString name = st.ColumnName(i);
    pendingDefs_.Add(name, types[i], types[i] == ftString ? widths[i] : 0);
    const char* table = sqlite3_column_table_name(h, i);
    const char* origin = sqlite3_column_origin_name(h, i);
    tables << (table ? QString::fromUtf8(table) : QString());
    originNames_ << (origin ? QString::fromUtf8(origin) : QString());
  }
  // With fetch false the loop may have stopped on the first row, so the read is ended here, before
  // ReadTableInfo uses the same connection.
  st.Reset();

  baseTable_.clear();
  keyColumns_.clear();
  // An expression has an empty table name, so it makes the query read-only: for A, A and an empty
  // name the count is 2 out of 3, and baseTable_ stays empty.
  if (!tables.isEmpty() && !tables[0].isEmpty() && tables.count(tables[0]) == tables.size()) {
    TableInfo info;
    if (ReadTableInfo(*connection_, tables[0], &info)) {
      bool complete = true;
      for (const TableColumnInfo& c : info.columns) {
        if (c.keyOrder == 0) continue;
        int at = originNames_.indexOf(c.name);
        // A key column absent from the result leaves rows that cannot be told apart, so baseTable_
        // is not set and InternalPost and InternalDelete refuse.
        if (at < 0) complete = false;
        else keyColumns_.push_back(at);
      }
      if (complete && !keyColumns_.empty()) baseTable_ = info.name;
    }
  }

  if (fetch) {
    rows_.clear();
    rows_.reserve(raw.size());
    for (auto& r : raw) {
      // Values read before their column's type was known are converted now.
      for (int i = 0; i < n; ++i)
        if (r[i].isValid() && types[i] == ftLargeint && r[i].typeId() != QMetaType::LongLong)
          r[i] = r[i].toLongLong();
      rows_.push_back(TRecordBuffer(r.begin(), r.end()));
    }
  }
}

void TMAdoQuery::InternalInitFieldDefs() {
  if (!defsFromRun_) Run(false);
  FieldDefs().Assign(pendingDefs_);
}

void TMAdoQuery::InternalOpen() {
  Run(true);
  defsFromRun_ = false;
  cur_ = -1;
  // Ids start at 1, so 0 means that no listener is registered. The listener swallows exceptions to
  // let the connection go on closing.
  if (!closeListener_)
    closeListener_ = connection_->AddCloseListener([this] {
      try {
        Close();
      } catch (...) {
      }
    });
}

void TMAdoQuery::InternalClose() {
  rows_.clear();
  cur_ = -1;
  if (connection_ && closeListener_) connection_->RemoveCloseListener(closeListener_);
  closeListener_ = 0;
}

bool TMAdoQuery::GetRecord(TRecordBuffer& buf, TGetMode mode) {
  // A move that fails leaves cur_ alone: with 3 rows and cur_ 2, gmNext tries 3 and returns false.
  // From -1 gmNext reaches row 0; from size() gmPrior reaches the last row.
  int at = cur_ + (mode == gmNext ? 1 : mode == gmPrior ? -1 : 0);
  if (at < 0 || at >= int(rows_.size())) return false;
  cur_ = at;
  buf = rows_[at];
  return true;
}

bool TMAdoQuery::InternalGotoBookmark(const TBookmark& bookmark) {
  // The bookmark is an index into rows_, so it names the same row only while nothing is inserted
  // or deleted ahead of it.
  int at = bookmark.toInt();
  if (at < 0 || at >= int(rows_.size())) return false;
  cur_ = at;
  return true;
}

bool TMAdoQuery::InternalReadRecord(int recNo, TRecordBuffer& into) {
  if (recNo < 1 || recNo > int(rows_.size())) return false;
  into = rows_[recNo - 1];
  return true;
}

QString TMAdoQuery::KeyCondition(const TRecordBuffer& row, QVariantList* bound) const {
  QStringList parts;
  for (int c : keyColumns_) {
    // The values are appended in the order of the marks; in an UPDATE they must follow those of
    // the SET list.
    parts << QuoteIdentifier(originNames_[c]) + " = ?";
    *bound << row[c];
  }
  return parts.join(" AND ");
}

void TMAdoQuery::InternalPost(const TRecordBuffer& buf, bool inserting) {
  CheckConnection();
  if (baseTable_.isEmpty())
    DatabaseError(QStringLiteral("La query %1 non è aggiornabile").arg(Name));
  QStringList names, marks;
  QVariantList values;
  for (int i = 0; i < int(originNames_.size()); ++i) {
    names << QuoteIdentifier(originNames_[i]);
    marks << (inserting ? QStringLiteral("?") : QuoteIdentifier(originNames_[i]) + " = ?");
    values << buf[i];
  }
  QString sql;
  if (inserting) {
    sql = "INSERT INTO " + QuoteIdentifier(baseTable_) + " (" + names.join(", ") + ") VALUES (" +
          marks.join(", ") + ")";
  } else {
    // The key comes from the row as it was read, not from buf, so an edit that changes the key
    // still finds the old row.
    sql = "UPDATE " + QuoteIdentifier(baseTable_) + " SET " + marks.join(", ") + " WHERE " +
          KeyCondition(rows_[cur_], &values);
  }
  if (!connection_->Execute(sql, values)) DatabaseError(connection_->LastError());
  if (inserting) {
    // The new row goes before the current one, clamped to the ends: with 3 rows, cur_ -1 inserts
    // at 0, 1 at 1 and 3 at the end.
    int at = cur_ < 0 ? 0 : cur_ >= int(rows_.size()) ? int(rows_.size()) : cur_;
    rows_.insert(rows_.begin() + at, buf);
    cur_ = at;
  } else {
    rows_[cur_] = buf;
  }
}

void TMAdoQuery::InternalDelete() {
  CheckConnection();
  if (baseTable_.isEmpty())
    DatabaseError(QStringLiteral("La query %1 non è aggiornabile").arg(Name));
  QVariantList values;
  const QString where = KeyCondition(rows_[cur_], &values);
  if (!connection_->Execute("DELETE FROM " + QuoteIdentifier(baseTable_) + " WHERE " + where, values))
    DatabaseError(connection_->LastError());
  // cur_ stays and now names the row that followed. After the last row is deleted it equals
  // size(), where GetRecord finds no current row but gmPrior still works.
  rows_.erase(rows_.begin() + cur_);
}

}  // namespace crv
