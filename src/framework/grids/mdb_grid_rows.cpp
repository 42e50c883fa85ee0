// TMDBGrid: the row events. The grid hooks its dataset's row operations;
// while the window edits, each hook applies the grid's check and may veto
// the operation (EAbort: the dataset undoes it silently), then calls the
// handler it displaced.
#include "framework/operator_boxes.h"
#include "data/db_errors.h"
#include "common/text_routines.h"
#include "framework/grids/mdb_grid.h"
#include "framework/grids/quiet_run.h"
#include "framework/medit.h"
#include "framework/ruzev_conf.h"

namespace crv {

bool TMDBGrid::Checking() const {
  TRuzevConf* conf = RuzevConf();
  return conf && conf->EditMode() && !DisableEvent;
}

void TMDBGrid::Veto() {
  TakeFocusBackToGrid();
  Abort();
}

void TMDBGrid::CheckRowEvent(const TConvalidEvent& event) {
  if (FireConvalid(event)) Veto();
}

void TMDBGrid::HookBeforeInsert(TDataSet&) {
  if (Checking() && DisableInsert) Veto();
  if (!DisableAutoSetFirstCol) {
    skipColumnExit_ = true;
    // A new row is typed from its first column that takes input.
    RunQuietly([&] { SetSelectedIndex(FirstEditableColumn()); });
    skipColumnExit_ = false;
  }
}

void TMDBGrid::HookBeforeDelete(TDataSet&) {
  if (!Checking()) return;
  if (DisableDelete) Veto();
  CheckRowEvent(onRigDelete);
}

void TMDBGrid::HookBeforePost(TDataSet&) {
  if (!Checking()) return;
  for (int c = 0; c < Model()->columnCount(); ++c) {
    TField* f = Model()->ColumnField(c);
    if (f && f->Required && IsFieldEmpty(f->Value())) {
      ShowErrorBox(RequiredFieldMessage(ColumnName(c)));
      LastColumn = c;
      Veto();
    }
  }
  CheckRowEvent(onRigValid);
}

void TMDBGrid::HookAfterPost(TDataSet&) {
  if (!Checking()) return;
  CheckRowEvent(onRigPost);
  SetChanged();
}

void TMDBGrid::HookAfterDelete(TDataSet&) {
  if (!Checking()) return;
  CheckRowEvent(onRigAfterDelete);
  SetChanged();
}

}  // namespace crv
