/*
 * Runs the two operations behind a lookup link: reading the row that has a given key, and letting
 * the operator choose one from the link's list. FindLinkedRow builds a parameterised SELECT and
 * copies the result to the descriptions and the snapshot. ChooseFromLinkList hands the condition
 * to the list through the global LinkWhereParams and takes the chosen key from the lookup globals,
 * so its steps must keep their order.
 */
#include "framework/lookups/link_query.h"

#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/lists/list_context.h"
#include "data/lists/list_sql_text.h"
#include "data/record_snapshot.h"
#include "data/schema/ddl.h"
#include "framework/lists/list_pickers.h"
#include "framework/lookups/link_condition.h"

namespace crv {

namespace {

TMAdoConnection* LinkConnection(const LinkTarget& link) {
  if (!DataControl) return nullptr;
  return link.dataBase.isEmpty() ? &DataControl->DBDitta : DataControl->ConnectionByName(link.dataBase);
}

// SELECT key, descriptions[, snapshot columns] FROM table WHERE key = ?
// [AND (condition)] [AND (GRUPPO = ?)].
SqlFragment LookupSql(const LinkTarget& link, const QString& key, const TMDataLink* snapshot) {
  SqlFragment sql;
  // The key is column 0, the descriptions follow and the snapshot columns come last; FindLinkedRow
  // reads the descriptions by these positions.
  sql.sql = QStringLiteral("SELECT ") + QuoteIdentifier(link.fieldKey);
  // Column names are the window's own settings, written as it names them.
  for (const QString& c : DescriptionColumns(link.fieldDes)) sql.sql += QLatin1Char(',') + c;
  if (snapshot) {
    const QString list = snapshot->FieldList.trimmed();
    sql.sql += QLatin1Char(',') + (list.isEmpty() || list == QLatin1String("*") ? QStringLiteral("*") : list);
  }
  sql.sql += QStringLiteral(" FROM ") + QuoteIdentifier(link.table) + QStringLiteral(" WHERE ") +
             QuoteIdentifier(link.fieldKey) + QStringLiteral(" = ?");
  // Placeholders are positional, so values must be appended in the order their "?" appear: key,
  // condition, group.
  sql.values << key;
  if (!link.whereSubsel.isEmpty()) {
    // The parentheses keep an OR inside the condition from bypassing the key test.
    sql.sql += QStringLiteral(" AND (");
    sql += BindJetText(link.whereSubsel, link.params);
    sql.sql += QLatin1Char(')');
  }
  const ListCompanyValues& company = CurrentListCompanyValues();
  if (!company.operatorGroup.isEmpty() &&
      link.libName.compare(company.companyListName, Qt::CaseInsensitive) == 0) {
    sql.sql += QStringLiteral(" AND (GRUPPO = ?)");
    sql.values << company.operatorGroup;
  }
  return sql;
}

}  // namespace

QStringList DescriptionColumns(const QString& fieldDes) {
  // " DES, ,CITY" gives "DES" and "CITY": blank parts are dropped before the limit of six is
  // applied.
  QStringList columns;
  for (const QString& c : fieldDes.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) columns << c.trimmed();
  return columns.mid(0, 6);
}

bool FindLinkedRow(const LinkTarget& link, const QString& key, QStringList* descriptions, TMDataLink* snapshot) {
  // Outputs are emptied before the first exit, so a missing connection or setting leaves no data
  // from an earlier row.
  if (descriptions) descriptions->clear();
  if (snapshot) snapshot->Clear();
  TMAdoConnection* connection = LinkConnection(link);
  if (!connection || !connection->Connected() || link.table.isEmpty() || link.fieldKey.isEmpty()) return false;
  PooledQuery query;
  if (!query) return false;
  bool found = false;
  try {
    query->SetConnection(connection);
    const SqlFragment sql = LookupSql(link, key, snapshot);
    query->SetSql(sql.sql, sql.values);
    query->Open();
    found = !query->IsEmpty();
    if (found && descriptions) {
      // Starts at 1 to skip the key. The column count stops the loop before the snapshot's
      // columns, which would otherwise be taken for descriptions.
      const int columns = int(DescriptionColumns(link.fieldDes).size());
      for (int i = 1; i <= columns && i < query->FieldCount(); ++i) *descriptions << query->Fields(i)->AsString();
    }
    // Done while the query is still open on the row found.
    if (found && snapshot) snapshot->LoadRecord(query.get());
    query->Close();
  } catch (const std::exception&) {
    found = false;  // a test that cannot run finds nothing
    // The error may come after some values were copied, so both outputs are emptied again.
    if (descriptions) descriptions->clear();
    if (snapshot) snapshot->Clear();
  }
  return found;
}

bool ChooseFromLinkList(const LinkTarget& link, const QString& key, QString& code) {
  // Set on each call, also to empty, so that a condition left by another link does not filter this
  // list.
  LinkWhereParams.subselCondition =
      link.whereSubsel.isEmpty() ? QString() : ConditionWithLiterals(link.whereSubsel, link.params);
  if (!OpenLinkList(link.libName, link.objName, nullptr, QString(), key, link.fieldKey)) return false;
  // LookupPTableKey wins when the list has set it; otherwise the ordinary LookupKey is used.
  code = !LookupPTableKey.isEmpty() ? LookupPTableKey : LookupKey;
  return true;
}

}  // namespace crv
