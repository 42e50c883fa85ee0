#pragma once
#include <QString>
#include <QVariantMap>

// SQL of the status grid's grouped queries. Table, date field, summed
// expression and conditions are the window's own SQL fragments; the year
// and every value the conditions name are bound parameters.

namespace crv {

class Tsch_item;

// Names of the bound limits of the year: first day of the year and first
// day of the next one (dates are ISO text, so the range is an index range).
inline constexpr const char* kSchedulingFromParam = ":SCH_DAL";
inline constexpr const char* kSchedulingToParam = ":SCH_AL";

// Sum of QExpr per month and week of the year, restricted by QWhereExpr.
QString SchedulingValueSql(const Tsch_item& item);
// Months and weeks of the year holding rows that satisfy the condition.
QString SchedulingMarkSql(const Tsch_item& item, const QString& condition);
// The year limits plus the item's own QParams.
QVariantMap SchedulingParams(const Tsch_item& item, int year);

}  // namespace crv
