/*
 * Keeps compiled SQL statements per connection and SQL text, so that repeated queries reuse them.
 * A Prepared borrows the statement for its text from the cache, compiling it on first use, marks
 * the text as in use and gives the statement back reset when it is destroyed. The cache owns the
 * statements and a Prepared holds a bare pointer, so it must end before the connection's entry is
 * forgotten, which happens when the connection closes.
 */
#include "ledger/engine/prepared_statements.h"

#include <QHash>

#include <memory>
#include <unordered_map>

#include "data/ado_connection.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

struct ConnectionStatements {
  int closeListener = 0;
  QHash<QString, std::shared_ptr<SqlStatement>> bySql;
  QHash<QString, bool> inUse;
};

// One entry per connection that the engine has used; GUI thread only.
// Never destroyed: a connection that outlives static destruction still
// calls its close listener.
std::unordered_map<TMAdoConnection*, ConnectionStatements>& Cache() {
  static auto* cache = new std::unordered_map<TMAdoConnection*, ConnectionStatements>;
  return *cache;
}

// The listener is registered only when the entry is first made, so a connection has one at a time;
// ForgetPreparedStatements drops entry and listener together.
ConnectionStatements& EntryOf(TMAdoConnection& connection) {
  auto& cache = Cache();
  auto it = cache.find(&connection);
  if (it != cache.end()) return it->second;
  ConnectionStatements& entry = cache[&connection];
  TMAdoConnection* key = &connection;
  // The connection finalizes its statements when it closes: forget them
  // first, so nothing dangles and a reopened file is prepared afresh.
  entry.closeListener = connection.AddCloseListener([key] { ForgetPreparedStatements(*key); });
  return entry;
}

}  // namespace

void ForgetPreparedStatements(TMAdoConnection& connection) {
  auto& cache = Cache();
  auto it = cache.find(&connection);
  if (it == cache.end()) return;
  // The id is copied out first because erase destroys the entry that holds it.
  const int listener = it->second.closeListener;
  cache.erase(it);
  connection.RemoveCloseListener(listener);
}

Prepared::Prepared(TMAdoConnection& connection, const QString& sql) : connection_(connection) {
  if (!connection.Connected()) {
    error_ = QStringLiteral("Connessione chiusa");
    return;
  }
  ConnectionStatements& entry = EntryOf(connection);
  // One SQL text serves one Prepared at a time on a connection, since two would step the same
  // statement; a nested second one gets this error and no statement.
  if (entry.inUse.value(sql)) {
    error_ = QStringLiteral("Istruzione già in uso: ") + sql;
    return;
  }
  std::shared_ptr<SqlStatement>& cached = entry.bySql[sql];
  if (!cached || !cached->IsValid()) {
    cached = std::make_shared<SqlStatement>(connection, sql);
    if (!cached->IsValid()) {
      // The error is copied before the remove, which drops the failed statement that cached refers
      // to.
      error_ = cached->LastError();
      entry.bySql.remove(sql);
      return;
    }
  }
  statement_ = cached.get();
  entry.inUse[sql] = true;
}

Prepared::~Prepared() {
  if (!statement_) return;
  statement_->Reset();
  auto& cache = Cache();
  auto it = cache.find(&connection_);
  if (it != cache.end()) it->second.inUse.remove(statement_->Sql());
}

bool Prepared::Execute(const QVariantList& values) {
  row_ = false;
  if (!statement_) return false;
  if (!statement_->Execute(values)) {
    error_ = statement_->LastError();
    return false;
  }
  return true;
}

// True means that the query ran, even when it found nothing; row_ tells whether a first row is
// loaded, so callers need both tests.
bool Prepared::Query(const QVariantList& values) {
  row_ = false;
  if (!statement_) return false;
  if (!statement_->Bind(values)) {
    error_ = statement_->LastError();
    return false;
  }
  return Next() || !statement_->HasError();
}

bool Prepared::Next() {
  if (!statement_) return row_ = false;
  row_ = statement_->Step();
  if (!row_ && statement_->HasError()) error_ = statement_->LastError();
  return row_;
}

// Without a statement the accessors give neutral values: 0, an empty value or, from IsNull, true.
int Prepared::ColumnCount() const { return statement_ ? statement_->ColumnCount() : 0; }
QString Prepared::ColumnName(int column) const {
  return statement_ ? statement_->ColumnName(column) : QString();
}
QVariant Prepared::Value(int column) const { return statement_ ? statement_->Value(column) : QVariant(); }
qint64 Prepared::Int(int column) const { return statement_ ? statement_->Int64(column) : 0; }
double Prepared::Double(int column) const { return statement_ ? statement_->Double(column) : 0; }
QString Prepared::Text(int column) const { return statement_ ? statement_->Text(column) : QString(); }
bool Prepared::IsNull(int column) const { return !statement_ || statement_->IsNull(column); }
int Prepared::Changes() const { return statement_ ? statement_->RowsAffected() : 0; }

}  // namespace crv
