/*
 * Lends a connection's cached SQL statements to one Prepared at a time. The constructor finds the
 * statement by its text's address or by the text, prepares it if needed and marks it in use; the
 * destructor resets it and lifts the mark. In between, values go in through Execute, Query or Add
 * and Run, and columns are read from the current row. A failed borrow leaves statement_ null: the
 * running methods then return false and Error() holds the constructor's reason.
 */
#include "data/prepared_statements.h"

#include "data/ado_connection.h"
#include "data/statement_cache.h"

namespace crv {

void ForgetPreparedStatements(TMAdoConnection& connection) { connection.Statements().Forget(); }

Prepared::Prepared(TMAdoConnection& connection, const QString& sql) : connection_(connection) {
  if (!connection.Connected()) {
    error_ = QStringLiteral("Connessione chiusa");
    return;
  }
  StatementCache& entry = connection.Statements();
  cache_ = &entry;
  generation_ = entry.generation;
  const TextPlace place{sql.constData(), sql.size()};
  CachedStatement* found = nullptr;
  if (auto hit = entry.byPlace.find(place); hit != entry.byPlace.end()) {
    found = hit->second;
  } else {
    // The key copied here shares the caller's text buffer if the text is new; a text already held
    // keeps its first buffer.
    const auto kept = entry.bySql.try_emplace(sql).first;
    found = &kept->second;
    // An address may stand for a text only while the key itself holds that buffer, so it cannot be
    // freed and reused for other SQL. An equal text in another buffer is found through bySql each
    // time.
    if (kept->first.constData() == place.characters && !sql.isEmpty()) entry.byPlace.emplace(place, found);
  }
  CachedStatement& cached = *found;
  // Returning with statement_ still null also keeps this object's destructor from lifting the
  // outer borrower's mark.
  if (cached.inUse) {
    error_ = QStringLiteral("Istruzione già in uso: ") + sql;
    return;
  }
  if (!cached.statement || !cached.statement->IsValid()) {
    cached.statement = std::make_unique<SqlStatement>(connection, sql);
    if (!cached.statement->IsValid()) {
      error_ = cached.statement->LastError();
      // byPlace may point at the entry about to be erased, so it is emptied first; the error was
      // copied out before its statement goes.
      entry.byPlace.clear();
      entry.bySql.erase(sql);
      return;
    }
  }
  statement_ = cached.statement.get();
  inUse_ = &cached.inUse;
  *inUse_ = true;
}

Prepared::~Prepared() {
  if (!statement_) return;
  // A connection closed meanwhile (or its statements dropped) took the
  // borrowed statement with it.
  if (cache_->generation != generation_) return;
  statement_->Reset();
  *inUse_ = false;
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

// A borrowed statement is reset (the last borrower's scope ended), so
// binding may start at once.
Prepared& Prepared::Add(qint64 value) {
  // added_ is the zero-based placeholder, and it advances even after a failed bind, so later
  // values keep their places and Run reports the failure.
  if (statement_ && !statement_->BindInt64(added_, value)) addFailed_ = true;
  ++added_;
  return *this;
}

Prepared& Prepared::Add(double value) {
  if (statement_ && !statement_->BindDouble(added_, value)) addFailed_ = true;
  ++added_;
  return *this;
}

Prepared& Prepared::Add(const QString& value) {
  if (statement_ && !statement_->BindText(added_, value)) addFailed_ = true;
  ++added_;
  return *this;
}

bool Prepared::Run() {
  row_ = false;
  // Both counters are taken and cleared before any return, so the next series starts at
  // placeholder 0 even after a failure. With three placeholders and two Adds, nothing is stepped
  // and the error reads "3 attesi, 2 forniti".
  const int added = added_;
  const bool failed = addFailed_;
  added_ = 0;
  addFailed_ = false;
  if (!statement_) return false;
  bool ok = false;
  if (failed)
    error_ = statement_->LastError();
  else if (added != statement_->ParameterCount())
    error_ = QStringLiteral("Parametri: %1 attesi, %2 forniti").arg(statement_->ParameterCount()).arg(added);
  else {
    while (statement_->Step()) {
    }
    ok = !statement_->HasError();
    if (!ok) error_ = statement_->LastError();
  }
  // Reset either way, so the next values bind at once.
  statement_->Reset();
  return ok;
}

bool Prepared::Query(const QVariantList& values) {
  row_ = false;
  if (!statement_) return false;
  if (!statement_->Bind(values)) {
    error_ = statement_->LastError();
    return false;
  }
  // No row is still a success: Next() gives false without an error, and Row() tells the caller.
  return Next() || !statement_->HasError();
}

bool Prepared::Next() {
  if (!statement_) return row_ = false;
  row_ = statement_->Step();
  if (!row_ && statement_->HasError()) error_ = statement_->LastError();
  return row_;
}

int Prepared::ColumnCount() const { return statement_ ? statement_->ColumnCount() : 0; }
QString Prepared::ColumnName(int column) const {
  return statement_ ? statement_->ColumnName(column) : QString();
}
QVariant Prepared::Value(int column) const { return statement_ ? statement_->Value(column) : QVariant(); }
qint64 Prepared::Int(int column) const { return statement_ ? statement_->Int64(column) : 0; }
double Prepared::Double(int column) const { return statement_ ? statement_->Double(column) : 0; }
QString Prepared::Text(int column) const { return statement_ ? statement_->Text(column) : QString(); }
std::string_view Prepared::Utf8(int column) const { return statement_ ? statement_->Utf8(column) : std::string_view(); }
bool Prepared::IsNull(int column) const { return !statement_ || statement_->IsNull(column); }
int Prepared::Changes() const { return statement_ ? statement_->RowsAffected() : 0; }

}  // namespace crv
