/*
 * Turns clicks on a set of buttons into actions on a dataset. Loaded connects the buttons,
 * ButtonClicked finds the event of the one clicked, and DoGridAction carries it out. There
 * onBeforeEvent comes first and may stop the action; then deletes and moves act on the dataset,
 * while the remaining events go to onControlEvent. The buttons have to be assigned before Loaded
 * runs, and those left null are skipped.
 */
#include "framework/grids/control_db_grid.h"

#include <QAbstractButton>

#include "framework/operator_boxes.h"
#include "data/dataset.h"
#include "framework/grids/quiet_run.h"

namespace crv {

TMControlDBGrid::TMControlDBGrid(QObject* parent) : QObject(parent) {}

void TMControlDBGrid::Loaded() {
  for (QAbstractButton* b : {buttonNEW.data(), buttonVAR.data(), buttonDEL.data(),
                             buttonVIEW.data(), buttonFIRST.data(), buttonPRIOR.data(),
                             buttonNEXT.data(), buttonLAST.data()}) {
    if (!b) continue;
    // Drops an earlier connection, so running Loaded again does not make one click act twice.
    disconnect(b, &QAbstractButton::clicked, this, nullptr);
    connect(b, &QAbstractButton::clicked, this, [this, b] { ButtonClicked(b); });
  }
}

void TMControlDBGrid::ButtonClicked(QAbstractButton* button) {
  // Read from the button members at each click, so a button no longer assigned to one of them
  // matches nothing and does nothing.
  const std::pair<QAbstractButton*, TMActionControlGridEvent> map[] = {
      {buttonNEW, CG_PressNew},     {buttonVAR, CG_PressVar},     {buttonDEL, CG_PressDel},
      {buttonVIEW, CG_PressView},   {buttonFIRST, CG_PressFirst}, {buttonPRIOR, CG_PressPrior},
      {buttonNEXT, CG_PressNext},   {buttonLAST, CG_PressLast}};
  for (const auto& [b, event] : map) {
    if (b == button) {
      DoGridAction(event);
      return;
    }
  }
}

// Only new, change and delete follow the flag; viewing and moving stay available on a read-only
// grid.
void TMControlDBGrid::SetEditable(bool flag) {
  editable_ = flag;
  for (QAbstractButton* b : {buttonNEW.data(), buttonVAR.data(), buttonDEL.data()}) {
    if (b) b->setEnabled(flag);
  }
}

void TMControlDBGrid::DoGridAction(TMActionControlGridEvent event) {
  if (event == CG_none) return;
  bool abort = false;
  if (onBeforeEvent) onBeforeEvent(this, event, abort);
  if (abort) return;  // the handler took the action over
  TDataSet* ds = dataSet_;
  switch (event) {
    case CG_PressDel: {
      // A read-only grid refuses the delete before any question is asked, though onBeforeEvent has
      // already run.
      if (!editable_) return;
      const bool confirmed = DisableConfCANCEL || AskConfirmation("Cancella la riga corrente?");
      if (!confirmed) return;
      // With automatic deletion disabled, the confirmed delete is only reported, and the handler
      // has to remove the row.
      if (!DisableAutoDelete) {
        // An empty dataset has nothing to delete unless a row is being inserted, which counts as a
        // current row. Without an open dataset nothing happens.
        if (ds) RunQuietly([&] {
            if (ds->Active() && (!ds->IsEmpty() || ds->State() == dsInsert)) ds->Delete();
          });
      } else if (onControlEvent) {
        onControlEvent(this, CG_PressDel);
      }
      return;
    }
    case CG_PressFirst:
    case CG_PressPrior:
    case CG_PressNext:
    case CG_PressLast:
      // Moves need an open dataset and are not reported to onControlEvent.
      if (!ds || !ds->Active()) return;
      RunQuietly([&] {
        if (event == CG_PressFirst) ds->First();
        else if (event == CG_PressPrior) ds->Prior();
        else if (event == CG_PressNext) ds->Next();
        else ds->Last();
      });
      return;
    default:
      // New, change and view have no built-in action: without a handler the click has no further
      // effect.
      if (onControlEvent) onControlEvent(this, event);
      return;
  }
}

}  // namespace crv
