#pragma once
#include <QString>
#include <vector>

namespace crv {

// One table in the field-list notation: what the template files are built
// from. Index columns are a comma-separated list; the index is created as
// <TABLE>_<name>.
struct IndexDef {
  QString name;
  QString columns;
};

struct TableDef {
  QString name;
  QString fields;
  QString primaryKey;
  std::vector<IndexDef> indexes;
};

using SchemaDef = std::vector<TableDef>;

}  // namespace crv
