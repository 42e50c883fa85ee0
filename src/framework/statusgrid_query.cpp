/*
 * Builds the text and parameters of the grouped queries that load one year of an item. Value and
 * mark queries share GroupedSql and differ in the SUM column and the condition. Month comes first,
 * week second and the sum third, an order the runner relies on because it reads columns by
 * position.
 */
#include "framework/statusgrid_query.h"

#include <QDate>

#include "framework/statusgrid_item.h"

namespace crv {

namespace {

QString MonthExpr(const QString& f) {
  // Only %1 is a place marker for arg(); the %m is not followed by a digit and reaches SQLite's
  // strftime unchanged.
  return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(f);
}

// Days 1-7 week 1, 8-15 week 2, 16-23 week 3, 24-31 week 4.
QString WeekExpr(const QString& f) {
  return QStringLiteral("CAST(strftime('%d', %1) AS INTEGER) / 8 + 1").arg(f);
}

// An empty valueColumn leaves out the SUM, and an empty condition leaves only the year limits.
// Weeks without rows are missing from the result rather than zero.
QString GroupedSql(const Tsch_item& item, const QString& valueColumn, const QString& condition) {
  const QString f = item.QFieldDate();
  QString sql = QStringLiteral("SELECT %1 AS NRMESE,\n%2 AS NRSETT").arg(MonthExpr(f), WeekExpr(f));
  if (!valueColumn.isEmpty()) sql += QStringLiteral(",\nSUM(%1) AS VALEND").arg(valueColumn);
  sql += QStringLiteral("\nFROM %1\nWHERE %2 >= %3 AND %2 < %4")
             .arg(item.QTableName(), f, QLatin1String(kSchedulingFromParam),
                  QLatin1String(kSchedulingToParam));
  // Parenthesised: a condition with OR must not escape the year limits.
  if (!condition.isEmpty()) sql += QStringLiteral(" AND (%1)").arg(condition);
  sql += QStringLiteral("\nGROUP BY %1,\n%2").arg(MonthExpr(f), WeekExpr(f));
  return sql;
}

}  // namespace

QString SchedulingValueSql(const Tsch_item& item) {
  return GroupedSql(item, item.QExpr(), item.QWhereExpr());
}

QString SchedulingMarkSql(const Tsch_item& item, const QString& condition) {
  return GroupedSql(item, QString(), condition);
}

QVariantMap SchedulingParams(const Tsch_item& item, int year) {
  QVariantMap params = item.QParams();
  // Inserted after the item's own values, so the limits win if a name is the same. Year 2024 runs
  // from 2024-01-01 up to but not including 2025-01-01.
  params.insert(QLatin1String(kSchedulingFromParam), QDate(year, 1, 1));
  params.insert(QLatin1String(kSchedulingToParam), QDate(year + 1, 1, 1));
  return params;
}

}  // namespace crv
