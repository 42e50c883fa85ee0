/*
 * Builds the in-memory sets and grids of the analysis windows and writes their rows. A column list
 * becomes field definitions, the set is opened, and only then do its fields get their visibility
 * and titles. A grid is then put on the set, and rows go in through the typed setters, which pass
 * by the fields' read-only state.
 */
#include "analysis/windows/analysis_grids.h"

#include "data/mem_dataset.h"
#include "data/read_only_field.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"

namespace crv {

void DefineGridSet(TMemDataSet& set, std::initializer_list<GridColumn> columns) {
  for (const GridColumn& c : columns) {
    if (c.type == ftString)
      set.FieldDefs().Add(QString::fromLatin1(c.name), ftString, c.size > 0 ? c.size : 30);
    else
      set.FieldDefs().Add(QString::fromLatin1(c.name), c.type);
  }
  set.Open();
  for (const GridColumn& c : columns) {
    TField* f = set.FieldByName(QString::fromLatin1(c.name));
    f->Visible = c.caption != nullptr;
    if (c.caption) f->DisplayLabel = QString::fromUtf8(c.caption);
  }
}

// Takes in the grids found at this moment, nested ones included; a grid created later is not
// suspended.
WindowGridsRefill::WindowGridsRefill(QWidget* window) {
  for (TMDBGrid* grid : window->findChildren<TMDBGrid*>()) {
    saved_.append({grid, grid->DisableEvent});
    grid->DisableEvent = true;
  }
}

WindowGridsRefill::~WindowGridsRefill() {
  // The saved state is put back rather than false, so an inner refill leaves an outer one in
  // force. A grid destroyed meanwhile has a null pointer and is skipped.
  for (auto& [grid, state] : saved_)
    if (grid) static_cast<TMDBGrid*>(grid.data())->DisableEvent = state;
}

TMDBGrid* NewAnalysisGrid(QWidget* parent, TRuzevConf* conf, const QString& name, TMemDataSet* set, bool readOnly) {
  auto* grid = new TMDBGrid(parent, conf);
  grid->setObjectName(name);
  grid->NotReadTable = grid->NotWriteTable = true;
  // Holds even with readOnly false: the operator may then change rows but not add or remove them.
  grid->DisableInsert = grid->DisableDelete = true;
  grid->SetDataSet(set);
  grid->SetReadOnly(readOnly);
  StyleGrid(grid, true);
  return grid;
}

// The windows fill the columns the operator may not type.
void SetText(TDataSet& set, const char* field, const QString& value) {
  TField* f = set.FieldByName(QString::fromLatin1(field));
  WriteReadOnlyField(*f, [&] { f->SetAsString(value); });
}
void SetAmount(TDataSet& set, const char* field, Currency value) {
  TField* f = set.FieldByName(QString::fromLatin1(field));
  WriteReadOnlyField(*f, [&] { f->SetAsCurrency(value); });
}
void SetNumber(TDataSet& set, const char* field, double value) {
  TField* f = set.FieldByName(QString::fromLatin1(field));
  WriteReadOnlyField(*f, [&] { f->SetValue(value); });
}
QString TextOf(TDataSet& set, const char* field) {
  return set.FieldByName(QString::fromLatin1(field))->AsString().trimmed();
}

}  // namespace crv
