/*
 * Answers what the current operator may use and which companies he reaches, from his row in the
 * USER table of the global database. An option is looked up afresh at each check, while the group
 * is read once into OperatorGroup. LoadOperatorGroup therefore has to run after OperatorCode is
 * set and again when it changes, since OperatorCompanies uses the stored value.
 */
#include "data/operator_rights.h"

#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/lists/list_context.h"

namespace crv {

QString OperatorGroup;

namespace {

enum class Right { Allowed, Forbidden, Unknown };

Right ReadRight(const QString& option) {
  if (!DataControl || !DataControl->DBGlobal.Connected()) return Right::Unknown;
  QList<QVariantList> rows;
  QStringList columns;
  // The option names a column, which cannot be bound: the whole row is read
  // and the column looked up by name.
  if (!DataControl->DBGlobal.Select(QStringLiteral("SELECT * FROM \"USER\" WHERE COD = ?"), {OperatorCode},
                                    &rows, &columns))
    return Right::Unknown;
  if (rows.isEmpty()) return Right::Unknown;
  // Option "ABC" is looked up as column "NOABC". Only an exact "X" there forbids it; a null or a
  // lower-case "x" allows it.
  const QString column = QStringLiteral("NO") + option;
  for (int i = 0; i < columns.size(); ++i) {
    if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
      return rows[0][i].toString() == QLatin1String("X") ? Right::Forbidden : Right::Allowed;
  }
  return Right::Allowed;
}

}  // namespace

Outcome OperatorMayUse(const QString& option) {
  if (ReadRight(option) == Right::Allowed) return Outcome::Success();
  return Outcome::Failure(QStringLiteral("Opzione non consentita all'operatore corrente"));
}

RowFilter OperatorCompanies() {
  return OperatorGroup.isEmpty() ? RowFilter() : RowFilter(QStringLiteral("GRUPPO"), OperatorGroup);
}

void LoadOperatorGroup() {
  // Cleared first, so that the previous operator's group does not outlast a failed read.
  OperatorGroup.clear();
  if (OperatorCode != QLatin1String("SYS") && DataControl && DataControl->DBGlobal.Connected()) {
    bool ok = false;
    const QVariant group = DataControl->DBGlobal.SelectValue(
        QStringLiteral("SELECT GRUPPO FROM \"USER\" WHERE COD = ?"), {OperatorCode}, &ok);
    if (ok) OperatorGroup = group.toString().trimmed();
  }
  // The company lists and look-ups filter by the same group.
  CurrentListCompanyValues().operatorGroup = OperatorGroup;
}

}  // namespace crv
