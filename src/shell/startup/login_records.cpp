/*
 * Each function runs one parameterised statement on the connection the caller passes in and keeps
 * nothing between calls. The group that comes back with an operator is what narrows the company
 * query, and the company stamped into CODAZ is what the next read of the same operator returns as
 * lastCompany.
 */
#include "shell/startup/login_records.h"

#include "common/clock.h"
#include "data/ado_connection.h"

namespace crv {

bool ReadLoginOperator(TMAdoConnection& db, const QString& operatorCode, LoginOperator& out,
                       bool* failed) {
  // Emptied before the query, so a refused code never leaves an earlier operator's password or
  // group in out.
  out = LoginOperator();
  QList<QVariantList> rows;
  const bool ok = db.Select(
      QStringLiteral("SELECT USERNAME, PASSWORD, GRUPPO, CODAZ FROM \"USER\" WHERE COD = ?"),
      {operatorCode}, &rows);
  if (failed) *failed = !ok;
  if (!ok || rows.isEmpty()) return false;
  const QVariantList& r = rows.first();
  out.name = r[0].toString();
  out.password = r[1].toString();
  // A GRUPPO of spaces trims to empty, which ReadLoginCompany takes as no restriction, just as for
  // SYS.
  if (operatorCode != QLatin1String("SYS")) out.group = r[2].toString().trimmed();
  out.lastCompany = r[3].toString();
  return true;
}

bool ReadLoginCompany(TMAdoConnection& db, const QString& companyCode, const QString& group,
                      QString& name, bool* failed) {
  name.clear();
  QString sql = QStringLiteral("SELECT DES FROM DITTE WHERE COD = ?");
  QVariantList params{companyCode};
  // The parameters follow the order of the question marks: the company code first, then the group.
  if (!group.isEmpty()) {
    sql += QStringLiteral("\nAND GRUPPO = ?");
    params << group;
  }
  QList<QVariantList> rows;
  const bool ok = db.Select(sql, params, &rows);
  if (failed) *failed = !ok;
  if (!ok || rows.isEmpty()) return false;
  name = rows.first().value(0).toString();
  return true;
}

void StampOperatorLogin(TMAdoConnection& db, const QString& operatorCode,
                        const QString& companyCode) {
  db.Execute(QStringLiteral("UPDATE \"USER\" SET ULTDATCON = ?, CODAZ = ? WHERE COD = ?"),
             {Now(), companyCode, operatorCode});
}

}  // namespace crv
