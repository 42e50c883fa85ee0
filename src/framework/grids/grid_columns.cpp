/*
 * Sets up grids over a window's own list: ShowGridColumns turns column descriptions into field
 * visibility, titles and grid columns, and NewListGrid sets its flags, calls it and styles the
 * result last.
 */
#include "framework/grids/grid_columns.h"

#include "data/dataset.h"
#include "framework/dataset_model.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/window_base.h"
#include "framework/window_keys.h"

namespace crv {

void ShowGridColumns(TMDBGrid& grid, TDataSet& list, const std::vector<ShownGridColumn>& columns) {
  for (int i = 0; i < list.FieldCount(); ++i) list.Fields(i)->Visible = false;
  std::vector<TGridColumn> shown;
  for (const ShownGridColumn& c : columns) {
    // Each name must be a field of the list, since the result is used at once.
    TField* f = list.FieldByName(QString::fromLatin1(c.field));
    f->Visible = true;
    f->DisplayLabel = QString::fromUtf8(c.title);
    TGridColumn column;
    column.FieldName = QString::fromLatin1(c.field);
    column.Title = QString::fromUtf8(c.title);
    column.ReadOnly = c.readOnly;
    column.Width = c.width;
    shown.push_back(column);
    // TypeInput is matched to columns by position and only appended to here, so it must be empty
    // before the call.
    grid.TypeInput << QString::fromLatin1(c.input);
  }
  grid.SetDataSet(&list);
  grid.Model()->SetColumns(shown);
}

TMDBGrid* NewListGrid(QWidget* parent, TRuzevConf* conf, const char* name, TDataSet& list,
                      const std::vector<ShownGridColumn>& columns) {
  // The parent widget owns the grid; without a parent the caller must delete it.
  auto* grid = new TMDBGrid(parent, conf);
  grid->setObjectName(QString::fromLatin1(name));
  grid->NotReadTable = true;
  grid->NotWriteTable = true;
  grid->DisableInsert = true;
  grid->DisableDelete = true;
  ShowGridColumns(*grid, list, columns);
  StyleGrid(grid);
  return grid;
}

// Sets just these four entries; other keys keep their state.
void OfferPrintOnly(TBaseform& window) {
  window.KeyState[keModeGroup] = true;
  window.KeyState[keLink] = false;
  window.KeyState[keView] = false;
  window.KeyState[kePrint] = true;
}

}  // namespace crv
