/*
 * Looks in the database for a code or value already in use, shows the refusal itself and returns
 * true when the caller must stop.
 */
#include "ledger/windows/register_window_checks.h"

#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/row_routines.h"

namespace crv {

bool RefuseExistingCode(TMAdoConnection* db, const QString& table, const QString& code) {
  bool ok = false;
  // The table name becomes part of the SQL, so it must be a constant. The ok flag tells a failed
  // query from one without rows.
  const bool exists =
      db && db->SelectValue(QStringLiteral("SELECT 1 FROM [%1] WHERE COD = ? LIMIT 1").arg(table), {code}, &ok)
                .isValid();
  if (!db || !ok) {
    ShowErrorBox(db ? db->LastError() : QStringLiteral("Archivio non disponibile"));
    return true;
  }
  if (exists) ShowErrorBox(QStringLiteral("Codice esistente"));
  return exists;
}

bool RefuseWhenUsed(const QString& table, const QString& column, const QString& value, const QString& message) {
  if (!FieldValueExists(table, column, value)) return false;
  ShowErrorBox(message);
  return true;
}

}  // namespace crv
