#include "data/prepared_statements.h"


#include <QHash>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "data/ado_connection.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

// One statement of a connection and whether a Prepared has it now. The map
// keeps its values in place, so a Prepared holds on to its entry and looks
// the text up once.
struct CachedStatement {
  std::unique_ptr<SqlStatement> statement;
  bool inUse = false;
};
// A statement's text hashed by its length and three samples of it: the
// texts run for every row are long (a balance upsert names some sixty
// columns), and hashing them whole costs more than the step they serve.
// Texts that share length and samples only share a bucket: the lookup
// still compares them whole.
struct SqlTextHash {
  size_t operator()(const QString& sql) const noexcept {
    constexpr qsizetype kSample = 32;
    const QStringView text(sql);
    if (text.size() <= 3 * kSample) return qHash(text);
    const qsizetype middle = (text.size() - kSample) / 2;
    size_t seed = qHash(text.size());
    seed = qHash(text.first(kSample), seed);
    seed = qHash(text.sliced(middle, kSample), seed);
    return qHash(text.last(kSample), seed);
  }
};

// Where a text's characters lie, and how many: the statements run for
// every row pass the same text object each time (a literal, or a text
// built once and kept), found by its place without hashing or comparing it.
struct TextPlace {
  const QChar* characters;
  qsizetype size;
  bool operator==(const TextPlace&) const = default;
};
struct TextPlaceHash {
  size_t operator()(const TextPlace& place) const noexcept {
    return std::hash<const void*>()(place.characters) ^ size_t(place.size);
  }
};

struct ConnectionStatements {
  int closeListener = 0;
  std::unordered_map<QString, CachedStatement, SqlTextHash> bySql;
  // The places of texts that bySql's own keys share: a shared text is never
  // changed in place, and the key keeps it alive, so the same place and
  // size are the same text for as long as the key stays (a literal's
  // characters stay for the whole run). Emptied whenever a key leaves
  // bySql. Entries of bySql never move while they stay.
  std::unordered_map<TextPlace, CachedStatement*, TextPlaceHash> byPlace;
};

// One entry per connection that the engine has used. Connections of other
// threads (the readers of a check or an export) have entries too: the map is
// guarded, while an entry is used only by the thread of its connection, and
// the map never moves an entry it keeps.
// Never destroyed: a connection that outlives static destruction still
// calls its close listener.
std::unordered_map<TMAdoConnection*, ConnectionStatements>& Cache() {
  static auto* cache = new std::unordered_map<TMAdoConnection*, ConnectionStatements>;
  return *cache;
}
std::mutex& CacheGuard() {
  static auto* guard = new std::mutex;
  return *guard;
}

bool Cached(TMAdoConnection& connection) {
  const std::lock_guard lock(CacheGuard());
  return Cache().count(&connection) != 0;
}

ConnectionStatements& EntryOf(TMAdoConnection& connection) {
  const std::lock_guard lock(CacheGuard());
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
  int listener = 0;
  {
    const std::lock_guard lock(CacheGuard());
    auto& cache = Cache();
    auto it = cache.find(&connection);
    if (it == cache.end()) return;
    listener = it->second.closeListener;
    cache.erase(it);
  }
  connection.RemoveCloseListener(listener);
}

Prepared::Prepared(TMAdoConnection& connection, const QString& sql) : connection_(connection) {
  if (!connection.Connected()) {
    error_ = QStringLiteral("Connessione chiusa");
    return;
  }
  ConnectionStatements& entry = EntryOf(connection);
  const TextPlace place{sql.constData(), sql.size()};
  CachedStatement* found = nullptr;
  if (auto hit = entry.byPlace.find(place); hit != entry.byPlace.end()) {
    found = hit->second;
  } else {
    const auto kept = entry.bySql.try_emplace(sql).first;
    found = &kept->second;
    if (kept->first.constData() == place.characters && !sql.isEmpty()) entry.byPlace.emplace(place, found);
  }
  CachedStatement& cached = *found;
  if (cached.inUse) {
    error_ = QStringLiteral("Istruzione già in uso: ") + sql;
    return;
  }
  if (!cached.statement || !cached.statement->IsValid()) {
    cached.statement = std::make_unique<SqlStatement>(connection, sql);
    if (!cached.statement->IsValid()) {
      error_ = cached.statement->LastError();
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
  // A connection closed meanwhile took its statements with it.
  if (!Cached(connection_)) return;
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
