/*
 * Adapts a grid column's link to the shared link query: the link's settings are copied into a
 * LinkTarget, the query runs, and the texts found are written to the synchronised columns.
 */
#include "framework/lookups/grid_link_lookup.h"

#include "data/record_snapshot.h"
#include "framework/grids/grid_link.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lookups/link_query.h"

namespace crv {

namespace {

LinkTarget TargetOf(const TMGridLink& link) {
  LinkTarget t{link.Table, link.DataBase, link.FieldKey, link.FieldDes, link.LibName, link.ObjName,
               link.WhereSubsel, {}};
  // All nine are added, empty ones included, so that %n stays at index n - 1.
  for (int n = 1; n <= 9; ++n) t.params << link.WhereP(n);
  return t;
}

void ClearSync(TMDBGrid* grid, TMGridLink* link) {
  if (TMDataLink* snapshot = link->GetMDataLink()) snapshot->Clear();
  if (!grid) return;
  for (int n = 1; n <= 6; ++n)
    if (!link->SyncCol(n).isEmpty()) grid->SetColumnText(link->SyncCol(n), QString());
}

}  // namespace

bool LookupGridLinkCode(TMDBGrid* grid, TMGridLink* link, const QString& code) {
  if (!link) return false;
  if (code.isEmpty()) {
    ClearSync(grid, link);
    return false;
  }
  QStringList values;
  // FindLinkedRow clears the snapshot before it searches, so during a cell test only the grid
  // columns keep their old texts.
  if (!FindLinkedRow(TargetOf(*link), code, &values, link->GetMDataLink())) {
    // While the grid tests the cell it decides itself what the row keeps.
    if (!(grid && grid->ColTesting)) ClearSync(grid, link);
    return false;
  }
  // Values match SyncCol by position; an unset SyncCol skips its value without shifting the later
  // ones.
  if (grid)
    for (int n = 1; n <= values.size(); ++n)
      if (!link->SyncCol(n).isEmpty()) grid->SetColumnText(link->SyncCol(n), values.at(n - 1));
  return true;
}

bool SelectGridLinkCode(TMDBGrid*, TMGridLink* link, QString& code) {
  if (!link) return false;
  // The same string is key and output, which works because ChooseFromLinkList writes code only
  // after its last use of key.
  return ChooseFromLinkList(TargetOf(*link), code, code);
}

}  // namespace crv
