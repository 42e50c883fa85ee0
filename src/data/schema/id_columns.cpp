/*
 * Finds the listed id columns that are still declared 16-bit and widens them, table by table. The
 * two lists feed HasNarrowIdColumns, the test, and WidenIdColumns, the change; both rely on
 * IsNarrow, so they agree on what is left to do.
 */
#include "data/schema/id_columns.h"

#include <QStringList>

#include "data/schema/column_types.h"
#include "data/schema/structure_routines.h"

namespace crv {
namespace {

// A table or column that is not there counts as not narrow, so it is skipped rather than reported
// as a failure.
bool IsNarrow(const SchemaSession& session, const IdColumn& id) {
  for (const ColumnInfo& c : session.Columns(id.target))
    if (c.name.compare(id.column, Qt::CaseInsensitive) == 0)
      return ColumnKindFromDeclaredType(c.declaredType) == ColumnKind::Short;
  return false;
}

}  // namespace

const std::vector<IdColumn>& CompanyIdColumns() {
  static const std::vector<IdColumn> columns = {
      {"ARCDOC", "IDDOC"},       {"ARCDOC", "NRDOC"},     {"ARCDOC", "NRPROT"},
      {"VERSTRIB", "IDCOMPTER"}, {"CESPITINEW", "IDDOCVEN"}, {"MOVCESPNEW", "IDDOC"},
  };
  return columns;
}

const std::vector<IdColumn>& GlobalIdColumns() {
  static const std::vector<IdColumn> columns = {{"DATI_GLOBAL:NOTIFICHE", "IDRIF"}};
  return columns;
}

bool HasNarrowIdColumns(const SchemaSession& session, const std::vector<IdColumn>& columns) {
  for (const IdColumn& id : columns)
    if (IsNarrow(session, id)) return true;
  return false;
}

bool WidenIdColumns(SchemaSession& session, const std::vector<IdColumn>& columns) {
  QStringList targets;
  for (const IdColumn& id : columns)
    if (!targets.contains(id.target)) targets << id.target;
  // With all three ARCDOC columns narrow, the single change list is
  // "IDDOC,IDDOC,!;NRDOC,NRDOC,!;NRPROT,NRPROT,!". Columns already wide drop out, so a second run
  // changes nothing.
  for (const QString& target : targets) {
    QStringList changes;
    for (const IdColumn& id : columns)
      if (id.target == target && IsNarrow(session, id))
        changes << id.column + ',' + id.column + ",!";
    if (!changes.isEmpty() && !session.ChangeFieldTypes(target, changes.join(';'))) return false;
  }
  return true;
}

}  // namespace crv
