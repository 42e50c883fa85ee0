#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "data/schema/field_list.h"

namespace crv {

class TMAdoConnection;

// What the layer reads back about a table from the database itself.
struct TableColumnInfo {
  QString name;
  QString declaredType;
  ColumnKind kind = ColumnKind::Untyped;
  int width = 0;          // declared text width, 0 when none
  bool notNull = false;
  int keyOrder = 0;       // 1-based position in the primary key, 0 when not in it
  bool rowidAlias = false;  // INTEGER PRIMARY KEY: the rowid itself
};

struct TableInfo {
  QString name;  // as stored in the database
  std::vector<TableColumnInfo> columns;
  int ColumnIndex(const QString& name) const;  // case-insensitive, -1 when absent
};

// Reads the columns of table; false when there is no such table.
bool ReadTableInfo(TMAdoConnection& connection, const QString& table, TableInfo* info);

// The column positions of an index of the table: "PrimaryKey" is the
// primary key; other names are looked up as <TABLE>_<NAME>, then as given.
// An empty name is the natural (rowid) order. False when the index does
// not exist.
bool ReadIndexColumns(TMAdoConnection& connection, const TableInfo& table,
                      const QString& indexName, std::vector<int>* columns);

}  // namespace crv
