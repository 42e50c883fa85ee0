#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace crv {

class TMAdoConnection;

// Rows a fresh database is delivered with: per table, the columns and the
// values of each row.
struct ReferenceRows {
  QString table;
  QStringList columns;
  std::vector<QStringList> rows;
};

// The shared-tables rows the program relies on (states, currencies, legal
// forms, municipalities, operation kinds, ...).
const std::vector<ReferenceRows>& SharedTablesReferenceRows();

// Inserts the rows with bound values; false at the first failure.
bool InsertReferenceRows(TMAdoConnection& db, const std::vector<ReferenceRows>& data);

}  // namespace crv
