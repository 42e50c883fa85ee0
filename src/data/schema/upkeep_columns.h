#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace crv {

class SchemaSession;

// Columns this program keeps beyond the company schema's last version: a
// new database has them from its base template, one made before gets them
// when it is opened, without a new version (the office overview,
// transfers and peers compare versions), as the widened ids and the
// upkeep indexes. A transfer package keeps the layout of the version that
// peers read: these columns stay out of it, and what a package brings
// without them reads as empty.
struct UpkeepColumn {
  QString table;  // a company table
  QString field;  // its definition in the field-list notation ("NAME,!")
  QString Name() const { return field.section(QLatin1Char(','), 0, 0).toUpper(); }
};

const std::vector<UpkeepColumn>& CompanyUpkeepColumns();
// The upper-case names of the table's upkeep columns.
QStringList CompanyUpkeepColumnsOf(const QString& table);

// True when one of the columns is missing from a table that exists.
bool HasMissingColumns(const SchemaSession& session, const std::vector<UpkeepColumn>& columns);
// Adds the missing ones (tables that do not exist are skipped).
bool AddMissingColumns(SchemaSession& session, const std::vector<UpkeepColumn>& columns);

}  // namespace crv
