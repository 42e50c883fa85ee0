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

// Shared tables delivered by earlier installations gave the partner role
// "09" to the director, a code the partners' rules keep for the
// collaborator of a family business. When "09" is still that delivered
// director and "03" is free, the director moves to "03" and "09" becomes the
// collaborator, in one transaction; anything else (a role the office
// changed or added) is left as it is. True when nothing was left half done.
bool RefreshDeliveredPartnerRoles(TMAdoConnection& tables);

// Shared tables delivered by earlier installations lack journal operation
// types that settle instalments by class (bank receipts, direct debits,
// bills lists, ...). Every delivered type whose code is free is added; a
// code the office already uses is left as it is. True when nothing failed.
bool AddDeliveredOperationTypes(TMAdoConnection& tables);

}  // namespace crv
