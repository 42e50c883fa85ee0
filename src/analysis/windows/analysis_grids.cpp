#include "analysis/windows/analysis_grids.h"

#include "data/mem_dataset.h"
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

TMDBGrid* NewAnalysisGrid(QWidget* parent, TRuzevConf* conf, const QString& name, TMemDataSet* set, bool readOnly) {
  auto* grid = new TMDBGrid(parent, conf);
  grid->setObjectName(name);
  grid->NotReadTable = grid->NotWriteTable = true;
  grid->DisableInsert = grid->DisableDelete = true;
  grid->SetDataSet(set);
  grid->SetReadOnly(readOnly);
  StyleGrid(grid, true);
  return grid;
}

void SetText(TDataSet& set, const char* field, const QString& value) {
  set.FieldByName(QString::fromLatin1(field))->SetAsString(value);
}
void SetAmount(TDataSet& set, const char* field, Currency value) {
  set.FieldByName(QString::fromLatin1(field))->SetAsCurrency(value);
}
void SetNumber(TDataSet& set, const char* field, double value) {
  set.FieldByName(QString::fromLatin1(field))->SetValue(value);
}
QString TextOf(TDataSet& set, const char* field) {
  return set.FieldByName(QString::fromLatin1(field))->AsString().trimmed();
}

}  // namespace crv
