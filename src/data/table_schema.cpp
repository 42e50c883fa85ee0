#include "data/table_schema.h"

#include <algorithm>

#include "data/ado_connection.h"
#include "data/schema/column_types.h"

namespace crv {

int TableInfo::ColumnIndex(const QString& n) const {
  for (int i = 0; i < int(columns.size()); ++i)
    if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool ReadTableInfo(TMAdoConnection& c, const QString& table, TableInfo* info) {
  info->columns.clear();
  QList<QVariantList> rows;
  bool ok = false;
  // The catalogue is asked first because it tells a missing table apart and gives the name's
  // stored spelling, which the later queries use.
  QVariant stored = c.SelectValue(
      "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE",
      {table}, &ok);
  if (!ok || !stored.isValid()) return false;
  info->name = stored.toString();
  if (!c.Select("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", {info->name}, &rows))
    return false;
  int keyColumns = 0;
  for (const QVariantList& r : rows) {
    TableColumnInfo col;
    col.name = r[0].toString();
    col.declaredType = r[1].toString();
    col.kind = ColumnKindFromDeclaredType(col.declaredType);
    col.width = TextWidthFromDeclaredType(col.declaredType);
    col.notNull = r[2].toInt() != 0;
    col.keyOrder = r[3].toInt();
    if (col.keyOrder > 0) ++keyColumns;
    info->columns.push_back(col);
  }
  // A second pass, since the number of key columns is known only after the first. An INTEGER
  // column that is one of two key columns is no rowid alias.
  for (TableColumnInfo& col : info->columns)
    if (keyColumns == 1 && col.keyOrder == 1 &&
        col.declaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
      col.rowidAlias = true;
      if (c.SelectValue("SELECT 1 FROM sqlite_master WHERE name = ? AND sql LIKE '%AUTOINCREMENT%'",
                        {info->name})
              .isValid())
        col.kind = ColumnKind::AutoInc;
    }
  return !info->columns.empty();
}

bool ReadIndexColumns(TMAdoConnection& c, const TableInfo& table, const QString& indexName,
                      std::vector<int>* columns) {
  columns->clear();
  if (indexName.isEmpty()) return true;
  if (indexName.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0) {
    // Sorting the pairs puts columns in key order: with columns A, B, C and key (C, A), the pairs
    // (2,0) and (1,2) become positions 2, 0.
    std::vector<std::pair<int, int>> key;
    for (int i = 0; i < int(table.columns.size()); ++i)
      if (table.columns[i].keyOrder > 0) key.push_back({table.columns[i].keyOrder, i});
    if (key.empty()) return false;
    std::sort(key.begin(), key.end());
    for (auto& k : key) columns->push_back(k.second);
    return true;
  }
  for (const QString& name : {table.name + '_' + indexName, indexName}) {
    QList<QVariantList> rows;
    bool ok = false;
    // Only the index name ignores case; tbl_name is compared exactly, so table.name must be the
    // stored spelling.
    QVariant found = c.SelectValue(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND name = ? "
        "COLLATE NOCASE",
        {table.name, name}, &ok);
    if (!found.isValid()) continue;
    if (!c.Select("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {found}, &rows))
      return false;
    for (const QVariantList& r : rows) {
      int i = table.ColumnIndex(r[0].toString());
      // The positions found so far stay in columns, so the list counts only when the result is
      // true.
      if (i < 0) return false;  // an index on an expression
      columns->push_back(i);
    }
    return true;
  }
  return false;
}

}  // namespace crv
