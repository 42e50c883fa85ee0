#include "data/held_rows.h"

#include "data/ado_connection.h"
#include "data/schema/ddl.h"

namespace crv {

bool ReleaseHeldRows(TMAdoConnection& connection, const QString& table, const QString& operatorCode,
                     int* released) {
  if (released) *released = 0;
  const QString sql = "UPDATE " + QuoteIdentifier(table) + " SET STATMODE = 0, STATOP = ? WHERE STATOP = ? AND " +
                      QLatin1String(kHeldRowsCondition);
  if (!connection.Execute(sql, {QString::fromLatin1(kFreeRowHolder), operatorCode})) return false;
  if (released) *released = int(connection.RowsAffected());
  return true;
}

}  // namespace crv
