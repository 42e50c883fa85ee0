/*
 * Shared groundwork for dialogs that edit rows held in a memory dataset. MakeRowGrid builds the
 * grid and OpenColumns chooses what can be typed into. OpenForChanging takes a copy of the rows
 * and the controls' values, and PutBack restores both, so it relies on OpenForChanging having run
 * with the same kept dataset.
 */
#include "framework/row_grid_dialog.h"

#include <QPushButton>

#include "data/mem_dataset.h"
#include "framework/form_rows.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"

namespace crv {

TRowGridDialog::TRowGridDialog(QWidget* parent) : TWinDialog(parent) {}

TMDBGrid* TRowGridDialog::MakeRowGrid(QWidget* area, const char* name, TMemDataSet& rows, const char* typeItems) {
  auto* grid = new TMDBGrid(area, Config);
  grid->setObjectName(QString::fromLatin1(name));
  grid->NotReadTable = true;
  grid->NotWriteTable = true;
  grid->DisableInsert = true;
  grid->DisableDelete = true;
  grid->SetDataSet(&rows);
  SetAmountColumns(*grid, rows);
  // Without a type list the TIPORATA column gets no link.
  if (typeItems) {
    grid->LinkCol1.ColName = QStringLiteral("TIPORATA");
    grid->LinkCol1.PListEdit = QString::fromLatin1(typeItems);
    grid->LinkCol1.PListVisual = QString::fromLatin1(typeItems);
  }
  StyleGrid(grid);
  return grid;
}

void TRowGridDialog::OpenColumns(TMDBGrid& grid, const QStringList& editable, const QString& bold) {
  for (TGridColumn& c : grid.Model()->Columns()) {
    // Sets each column both ways, so a second call replaces the earlier choice instead of adding
    // to it.
    c.ReadOnly = !editable.contains(c.FieldName, Qt::CaseInsensitive);
    if (c.FieldName.compare(bold, Qt::CaseInsensitive) == 0) {
      QFont font = grid.font();
      font.setBold(true);
      c.Font = font;
    }
  }
}

void TRowGridDialog::AddRowButtons(FormRows& r, QWidget* area, QPushButton** add, QPushButton** remove) {
  *add = new QPushButton(QStringLiteral("+"), area);
  (*add)->setObjectName("BNEW");
  (*add)->setToolTip(QStringLiteral("Aggiungi nuova riga [INS]"));
  *remove = new QPushButton(QStringLiteral("-"), area);
  (*remove)->setObjectName("BDEL");
  (*remove)->setToolTip(QStringLiteral("Elimina riga corrente [DEL]"));
  for (QPushButton* b : {*add, *remove}) {
    // A click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    r.Add(b);
  }
}

void TRowGridDialog::OpenForViewing() {
  SetStatus(sfNORMAL);
  Config->SetControlsViewMode();
  BOK->hide();
}

void TRowGridDialog::OpenForChanging(TMemDataSet& rows, TMemDataSet& kept) {
  Config->StoreOriginalValues();
  // Emptied first, so rows kept from an earlier opening do not mix in.
  kept.EmptyTable();
  kept.LoadDataset(rows);
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  Config->SetNrChangeNormal(0);
}

void TRowGridDialog::PutBack(TMemDataSet& rows, TMemDataSet& kept, TMDBGrid* quiet) {
  const auto restore = [&] {
    rows.EmptyTable();
    rows.LoadDataset(kept);
  };
  if (quiet)
    Quietly(quiet, restore);
  else
    restore();
  Config->RestoreOriginalValues();
}

// Posts only a row in edit or insert state; a failure is shown and returned as false, so the
// caller can stay in the dialog.
bool TRowGridDialog::PostEditedRow(TMemDataSet& rows) {
  try {
    if (rows.State() == dsEdit || rows.State() == dsInsert) rows.Post();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void TRowGridDialog::Quietly(TMDBGrid* grid, const std::function<void()>& change) {
  // The previous value is put back, so a call inside another quiet change leaves events off.
  const bool events = grid->DisableEvent;
  grid->DisableEvent = true;
  change();
  grid->DisableEvent = events;
}

}  // namespace crv
