/*
 * Binds a dataset to a grid after hiding all its fields and showing the listed ones again.
 */
#include "assets/windows/grid_columns.h"

#include "data/dataset.h"
#include "framework/dataset_model.h"
#include "framework/grids/mdb_grid.h"

namespace crv {

void ShowGridColumns(TMDBGrid& grid, TDataSet& list, const std::vector<GridColumnSpec>& columns) {
  for (int i = 0; i < list.FieldCount(); ++i) list.Fields(i)->Visible = false;
  std::vector<TGridColumn> shown;
  for (const GridColumnSpec& c : columns) {
    TField* f = list.FieldByName(QString::fromLatin1(c.field));
    f->Visible = true;
    f->DisplayLabel = QString::fromUtf8(c.title);
    TGridColumn column;
    column.FieldName = QString::fromLatin1(c.field);
    column.Title = QString::fromUtf8(c.title);
    column.ReadOnly = c.readOnly;
    shown.push_back(column);
    // Input types are appended in column order and nothing clears them here, so a second call on
    // the same grid would add to the first call's entries.
    grid.TypeInput << QString::fromLatin1(c.input);
  }
  grid.SetDataSet(&list);
  grid.Model()->SetColumns(shown);
}

}  // namespace crv
