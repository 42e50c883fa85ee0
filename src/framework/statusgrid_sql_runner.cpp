/*
 * Runs one grouped query and collects its rows into a hash keyed by month and week. Every failure,
 * from a closed connection to an error while stepping, leaves as a SchedulingQueryError, so a
 * caller never gets partial sums.
 */
#include "framework/statusgrid_sql_runner.h"

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/sql_statement.h"

namespace crv {

namespace {

[[noreturn]] void Fail(const SqlStatement& statement, const QString& fallback = {}) {
  const QString message = statement.LastError().isEmpty() ? fallback : statement.LastError();
  throw SchedulingQueryError(message.toStdString());
}

}  // namespace

SchedulingWeekSums SchedulingSqlRunner::Run(const QString& sql, const QVariantMap& params) {
  TMAdoConnection* connection = query_ ? query_->Connection() : connection_;
  if (!connection || !connection->Connected())
    throw SchedulingQueryError("Connessione chiusa");
  // The statement is finalized when it goes out of scope, on every path.
  SqlStatement statement(*connection, sql);
  if (!statement.IsValid()) Fail(statement, QStringLiteral("Query non valida"));
  // Walks the names the statement uses, not the values given, so missing values are caught and
  // surplus ones ignored. The map's keys must match the statement's names exactly, colon included.
  for (int i = 0; i < statement.ParameterCount(); ++i) {
    const QString key = statement.ParameterName(i);
    if (key.isEmpty() || !params.contains(key))
      throw SchedulingQueryError(
          QStringLiteral("Parametro senza valore: %1").arg(key.isEmpty() ? "?" : key).toStdString());
    if (!statement.BindValue(i, params.value(key))) Fail(statement);
  }
  SchedulingWeekSums sums;
  // A mark query has only month and week; its rows are stored with 0.0 and their presence is the
  // result.
  const bool hasValue = statement.ColumnCount() > 2;
  while (statement.Step()) {
    const int month = int(statement.Int64(0));
    const int week = int(statement.Int64(1));
    sums.insert(SchedulingWeekKey(month, week), hasValue ? statement.Double(2) : 0.0);
  }
  // Step() returning false may mean the end of the rows or an error, and only this check tells
  // them apart.
  if (statement.HasError()) Fail(statement);
  return sums;
}

}  // namespace crv
