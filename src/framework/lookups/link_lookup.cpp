#include "framework/lookups/link_lookup.h"

#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/lists/list_context.h"
#include "data/lists/list_sql_text.h"
#include "data/schema/ddl.h"
#include "framework/lists/list_pickers.h"
#include "framework/lookups/link_condition.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {

namespace {

QStringList LinkParams(const TMLink& link) {
  QStringList params;
  for (int n = 1; n <= 9; ++n) params << link.WhereP(n);
  return params;
}

QStringList DescriptionColumns(const TMLink& link) {
  QStringList columns;
  for (const QString& c : link.FieldDes.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!c.trimmed().isEmpty()) columns << c.trimmed();
  return columns.mid(0, 6);
}

void ClearSyncFields(const TMLink& link) {
  for (int n = 1; n <= 6; ++n)
    if (TMEditStr* f = link.SyncField(n)) f->SetValue(QString());
}

TMAdoConnection* LinkConnection(const TMLink& link) {
  if (!DataControl) return nullptr;
  return link.DataBase.isEmpty() ? &DataControl->DBDitta : DataControl->ConnectionByName(link.DataBase);
}

// SELECT key, descriptions FROM table WHERE key = ? [AND (subselect)]
// [AND (GRUPPO = ?)], every value bound.
SqlFragment LookupSql(const TMLink& link, const QString& key) {
  SqlFragment sql;
  sql.sql = QStringLiteral("SELECT ") + QuoteIdentifier(link.FieldKey);
  // Description columns are the window's own settings, written as it names them.
  for (const QString& c : DescriptionColumns(link)) sql.sql += QLatin1Char(',') + c;
  sql.sql += QStringLiteral(" FROM ") + QuoteIdentifier(link.Table) + QStringLiteral(" WHERE ") +
             QuoteIdentifier(link.FieldKey) + QStringLiteral(" = ?");
  sql.values << key;
  if (!link.WhereSubsel.isEmpty()) {
    sql.sql += QStringLiteral(" AND (");
    sql += BindJetText(link.WhereSubsel, LinkParams(link));
    sql.sql += QLatin1Char(')');
  }
  const ListCompanyValues& company = CurrentListCompanyValues();
  if (!company.operatorGroup.isEmpty() &&
      link.LibName.compare(company.companyListName, Qt::CaseInsensitive) == 0) {
    sql.sql += QStringLiteral(" AND (GRUPPO = ?)");
    sql.values << company.operatorGroup;
  }
  return sql;
}

}  // namespace

QString LinkKeyWithConstants(const TMEditStr* edit, const QString& code) {
  QString key;
  for (const QPointer<TMEditStr>& k : {edit->Link.ConstKey1, edit->Link.ConstKey2})
    if (k && !k->Value().isEmpty()) key += k->Value() + QLatin1Char('-');
  return key + code;
}

bool LookupLinkCode(TMEditStr* edit, const QString& code, QString* linkDes) {
  if (linkDes) linkDes->clear();
  if (!edit) return false;
  const TMLink& link = edit->Link;
  if (code.isEmpty()) {
    ClearSyncFields(link);
    return false;
  }
  TMAdoConnection* connection = LinkConnection(link);
  if (!connection || !connection->Connected() || link.Table.isEmpty() || link.FieldKey.isEmpty()) return false;
  PooledQuery query;
  if (!query) return false;
  bool found = false;
  QStringList values;
  try {
    query->SetConnection(connection);
    const SqlFragment sql = LookupSql(link, LinkKeyWithConstants(edit, code));
    query->SetSql(sql.sql, sql.values);
    query->Open();
    found = !query->IsEmpty();
    if (found)
      for (int i = 1; i < query->FieldCount(); ++i) values << query->Fields(i)->AsString();
    query->Close();
  } catch (const std::exception&) {
    found = false;  // a test that cannot run finds nothing
  }
  if (!found) {
    ClearSyncFields(link);
    TRuzevConf* conf = edit->RuzevConf();
    // Only the held code is emptied: a code being typed is the edit's own
    // business (it opens the list or refuses it).
    if (conf && conf->EditMode() && edit->Value() == code) edit->SetValue(QString());
    return false;
  }
  const int columns = int(DescriptionColumns(link).size());
  for (int n = 1; n <= columns; ++n)
    if (TMEditStr* f = link.SyncField(n)) f->SetValue(values.value(n - 1));
  if (linkDes && !values.isEmpty()) *linkDes = values.first();
  return true;
}

bool SelectLinkCode(TMEditStr* edit, QString& code) {
  if (!edit) return false;
  const TMLink& link = edit->Link;
  const QString key = LinkKeyWithConstants(edit, code);
  LinkWhereParams.subselCondition =
      link.WhereSubsel.isEmpty() ? QString() : ConditionWithLiterals(link.WhereSubsel, LinkParams(link));
  if (!OpenLinkList(link.LibName, link.ObjName, nullptr, QString(), key, link.FieldKey)) return false;
  code = !LookupPTableKey.isEmpty() ? LookupPTableKey : LookupKey;
  return true;
}

}  // namespace crv
