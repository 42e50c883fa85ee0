#include "data/generator_ids.h"

#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/prepared_statements.h"
#include "platform/sleeper.h"

namespace crv {

namespace {

constexpr int kAttempts = 6;
constexpr int kPauseMs = 500;

// A plain name: a letter or underscore, then letters, digits and
// underscores (ASCII only).
bool IsPlainName(const QString& name) {
  if (name.isEmpty()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    if (!letter && (i == 0 || c < u'0' || c > u'9')) return false;
  }
  return true;
}

// The draw statement of the generator table, its text written once for the
// table last drawn from (documents draw from one table, one id each); each
// thread keeps its own.
const QString& DrawSql(const QString& table) {
  thread_local QString lastTable, lastSql;
  if (table != lastTable || lastSql.isEmpty()) {
    lastSql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table);
    lastTable = table;
  }
  return lastSql;
}

qint64 DrawOnce(TMAdoConnection& connection, const QString& table) {
  // The table name is the caller's constant, never operator input; it still
  // must be a plain name since it cannot be bound.
  if (!connection.Connected() || !IsPlainName(table)) return 0;
  // Kept prepared: a run of documents draws one id each.
  Prepared draw(connection, DrawSql(table));
  if (!draw.Run()) return 0;
  return connection.LastInsertId();
}

}  // namespace

qint64 NewGeneratorId(TMAdoConnection& connection, const QString& table) {
  qint64 id = DrawOnce(connection, table);
  for (int attempt = 1; attempt < kAttempts && id < 1; ++attempt) {
    PauseMs(kPauseMs);
    id = DrawOnce(connection, table);
  }
  return id < 1 ? 0 : id;
}

qint64 NewGeneratorId(const QString& table) {
  if (!DataControl) return 0;
  return NewGeneratorId(DataControl->DBDitta, table);
}

}  // namespace crv
