#include "data/generator_ids.h"

#include <QRegularExpression>

#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/prepared_statements.h"
#include "platform/sleeper.h"

namespace crv {

namespace {

constexpr int kAttempts = 6;
constexpr int kPauseMs = 500;

qint64 DrawOnce(TMAdoConnection& connection, const QString& table) {
  // The table name is the caller's constant, never operator input; it still
  // must be a plain name since it cannot be bound.
  static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!connection.Connected() || !plainName.match(table).hasMatch()) return 0;
  // Kept prepared: a run of documents draws one id each.
  Prepared draw(connection, QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table));
  if (!draw.Execute({})) return 0;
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
