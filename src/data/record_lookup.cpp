/*
 * Looks up one record by key fields and tells whether it exists, copying it into a snapshot when
 * one is given. The key values become bound conditions on a pooled query, which goes back to the
 * pool after success and after a caught error alike. A missing table, a failed query and an absent
 * row all answer false.
 */
#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/db_errors.h"
#include "data/key_values.h"
#include "data/record_snapshot.h"
#include "data/schema/ddl.h"

namespace crv {

// Every value is bound, a character pointer included: a code holding quotes
// (D'ANGELO) finds its row and nothing else.
bool TDataControl::LookupRecord(const QString& table, const QString& keyFields,
                                TMDataLink* snapshot, const TKeyValues& values) {
  if (snapshot) snapshot->Clear();
  TMAdoQuery* q = AcquireQuery();
  if (!q) return false;
  bool found = false;
  try {
    QString tableName;
    TMAdoConnection* connection = ConnectionOfTable(table, &tableName);
    if (connection) {
      q->SetConnection(connection);
      const QStringList names = keyFields.split(';');
      QStringList select, conditions;
      QVariantList bound;
      for (int i = 0; i < int(values.size()); ++i) {
        // Names and values pair by position: "IDDOC; NRRATA" with 7 and 2 asks for both columns. A
        // value without a name is passed over.
        const QString name = i < names.size() ? names[i].trimmed() : QString();
        if (name.isEmpty()) continue;
        select << QuoteIdentifier(name);
        const TKeyValue& k = values[size_t(i)];
        QVariant v;
        switch (k.kind) {
          case KeyKind::Integer: case KeyKind::Int64: v = k.value.toLongLong(); break;
          case KeyKind::Boolean: v = k.value.toBool(); break;
          case KeyKind::Char: case KeyKind::ShortString: case KeyKind::AnsiString:
          case KeyKind::WideChar: case KeyKind::PWideChar: case KeyKind::WideString:
          case KeyKind::PChar:
            // An unset text stays invalid and gives no condition, while an unset number is bound
            // as 0.
            v = k.value.isValid() ? QVariant(k.value.toString()) : QVariant();
            break;
          case KeyKind::Extended: case KeyKind::Currency: v = k.value.toDouble(); break;
          default: break;
        }
        if (!v.isValid()) continue;
        conditions << QuoteIdentifier(name) + " = ?";
        bound << v;
      }
      // Without a condition the query would match whatever row comes first, so it is not run.
      if (!conditions.isEmpty()) {
        q->SetSql("SELECT " + (snapshot ? QStringLiteral("*") : select.join(",")) + " FROM " +
                      QuoteIdentifier(tableName) + " WHERE " + conditions.join(" AND "),
                  bound);
        q->Open();
        found = !q->IsEmpty();
        if (found && snapshot) snapshot->LoadRecord(q);
        q->Close();
      }
    }
  } catch (const std::exception&) {
    found = false;
  }
  ReleaseQuery(q);
  return found;
}

}  // namespace crv
