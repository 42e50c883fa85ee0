// Procedure numbers turned into actions: the dispatcher, the request of a
// child window for another procedure, and the company registry data.
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "data/busy_wait.h"
#include "framework/guarded_action.h"
#include "framework/operator_boxes.h"
#include "common/procedures.h"
#include "data/data_control.h"
#include "framework/operator_right_check.h"
#include "framework/window_base.h"
#include "framework/window_run_values.h"
#include "shell/mainform/dispatch_table.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/session_values.h"

namespace crv {

// Tells whether something exists to run n, not whether this operator may run it: station and
// operator rights are tested in RunProcedure. Toolbar commands need no table entry; the others
// need both an entry and the registration or service its kind calls for.
bool TMainForm::ProcedureAvailable(int n) {
  if (IsToolbarCommand(n)) return true;
  const ProcedureDispatch* entry = FindDispatch(n);
  if (!entry) return false;
  switch (entry->kind) {
    case DispatchKind::Window: return bool(ProcedureWindowOf(n));
    case DispatchKind::Dialog: return bool(ProcedureActionOf(n));
    case DispatchKind::CompanyRegistry: return bool(MainServices().CompanyRegistryDialog);
    case DispatchKind::HistoryYear: return bool(MainServices().OpenCompany);
  }
  return false;
}

// Checks run in order: the station's permission, then toolbar commands, which skip the dispatch
// table and the operator right, then the table entry and its right. A number missing from the
// table ends silently, while a refused station gets a message.
void TMainForm::RunProcedure(int n) {
  BusyOperation operation;
  if (!IsProcedureAllowedAtStation(n)) {
    ShowErrorBox(StationRefusalMessage(n));
    return;
  }
  // False while OpenProcedureHandingOver is opening a window for another one. OpenWindow then
  // leaves the window in front alone and returns its result in secondary_ instead of current_.
  const bool inFront = !openingForAnother_;
  if (IsToolbarCommand(n)) {
    RunWindowCommand(n);
    return;
  }
  const ProcedureDispatch* entry = FindDispatch(n);
  if (!entry) return;
  const QString right = QString::fromLatin1(entry->right);
  if (!right.isEmpty() && !CheckOperatorRight(right, true)) return;
  // A global handed to the window being opened. It has to be set before OpenWindow, which compares
  // it with the current window's parameter and zeroes it on every way out.
  SharedOpeningParameter = entry->openingParameter;
  switch (entry->kind) {
    case DispatchKind::Window:
      OpenWindow(n, ProcedureWindowOf(n), inFront);
      break;
    case DispatchKind::Dialog: {
      // Dialogs take no opening parameter; left set, it would reach the next window opened, even
      // one the dialog itself asks for.
      SharedOpeningParameter = 0;
      const ProcedureAction action = ProcedureActionOf(n);
      if (!action) {
        ShowErrorBox(QStringLiteral("Impossibile aprire la finestra richiesta"));
        return;
      }
      // A dialog that fails says why; the program goes on.
      RunGuarded([&] { action(*this); });
      // Runs after a failed dialog too, since RunGuarded's result isn't looked at: the dialog may
      // have changed data before it failed.
      if (entry->refreshAfter) {
        RefreshStatusPanels();
        listsNeedRefresh_ = true;
        RefreshLists();
      }
      break;
    }
    case DispatchKind::CompanyRegistry:
      SharedOpeningParameter = 0;
      RunCompanyRegistry();
      break;
    case DispatchKind::HistoryYear:
      SharedOpeningParameter = 0;
      ChooseHistoryYear();
      break;
  }
}

// No connection, a failed query and a blank CODFISC all leave taxCode empty and end in the same
// message. Without a registered dialog the call does nothing.
void TMainForm::RunCompanyRegistry() {
  QString taxCode;
  if (DataControl && DataControl->DBGlobal.Connected()) {
    bool ok = false;
    const QVariant v = DataControl->DBGlobal.SelectValue(QStringLiteral("SELECT CODFISC FROM DITTE WHERE COD = ?"),
                                                        {SessionCompanyCode()}, &ok);
    if (ok) taxCode = v.toString().trimmed();
  }
  if (taxCode.isEmpty()) {
    ShowErrorBox(QStringLiteral("Indicare il codice fiscale nella scheda della ditta corrente"));
    return;
  }
  if (MainServices().CompanyRegistryDialog) MainServices().CompanyRegistryDialog(taxCode, 0, this, {});
}


void TMainForm::OpenProcedureFor(int n, int mode, TDataSet* callerTable) {
  OpenProcedureHandingOver(n, mode, callerTable, {});
}

// Opens n as a secondary window, lifts it out of the view area into a modal top-level window for
// the caller, carries out the mode, then puts it back or deletes it. Title, status, key state and
// secondary_ are kept in locals, so a window opened this way can open another in turn.
void TMainForm::OpenProcedureHandingOver(int n, int mode, TDataSet* callerTable,
                                         const std::function<void(TBaseform&)>& handOver) {
  BusyOperation operation;
  // OpenWindow finds hosted windows by procedure number, so the window in front could come back as
  // its own secondary window and be lifted out from under its caller.
  if (current_ && current_->ProcedureNo == n) return;
  if (!IsProcedureAllowedAtStation(n)) {
    ShowErrorBox(StationRefusalMessage(n));
    return;
  }
  const QPointer<TBaseform> previous = secondary_;
  // Emptied so that a value found after RunProcedure can only come from this call. A dialog, a
  // refusal or a failed opening leaves it null, and the former secondary window is put back.
  secondary_ = nullptr;
  {
    ValueScope<bool> forAnother(openingForAnother_, true);
    RunProcedure(n);
  }
  QPointer<TBaseform> w = secondary_;
  if (!w) {
    secondary_ = previous;
    return;
  }
  const QString title = TitleText();
  const QString status = PANEL_STATUS->isHidden() ? QString() : Status_testo->text();
  // The window whose keys the toolbar shows now. It has a single SavedKeyState, which may be in
  // use already: a window opened in mode 6 keeps its own keys there. So the old content is set
  // aside before SaveKeyState overwrites it.
  const QPointer<TBaseform> keyOwner = previous ? previous : current_;
  TKeyState savedCopy{};
  if (keyOwner) {
    savedCopy = keyOwner->SavedKeyState;
    keyOwner->SaveKeyState();
  }

  // isHidden gives the button's own setting; isVisible would be false for both whenever the window
  // around them is hidden.
  const bool okVisible = !w->BOK->isHidden(), cancelVisible = !w->BCANCEL->isHidden();
  w->BOK->show();
  w->BCANCEL->show();
  QWidget* oldParent = w->parentWidget();
  if (oldParent && oldParent->layout()) oldParent->layout()->removeWidget(w);
  // With no parent the window becomes top-level, as a modal one must be to cover the view.
  // setParent also resets the window flags, so the frameless flag has to be set after it.
  w->setParent(nullptr);
  w->setWindowFlag(Qt::FramelessWindowHint, true);
  w->DataTable = callerTable;
  // OpenWindow has normally prepared the window, but runs DoInitDisplay only for one in front, so
  // that step falls here. w is tested again because PrepareForm may destroy the window.
  const bool opened = RunGuarded([&] {
    if (!w->Prepared) w->PrepareForm();
    if (w && w->Prepared && !w->Displayed) w->DoInitDisplay();
  });
  if (!opened || !w || !w->Prepared) {
    // It could not read what it needs and said so: the caller goes on.
    if (w) DropFailedWindow(w);
    secondary_ = previous;
    if (keyOwner) {
      keyOwner->KeyState = keyOwner->SavedKeyState;
      keyOwner->SavedKeyState = savedCopy;
      keyOwner->UpdateKeyPanel();
    }
    SetTitleText(title);
    SetStatusText(status);
    if (!previous && !current_) UpdateToolbar(nullptr);
    return;
  }

  SetTitleText(title + QStringLiteral(": ") + w->windowTitle());
  if (handOver) handOver(*w);
  // Without a caller's table the record is looked up by the selected key; with one, the window
  // reads from the table it was just given as DataTable.
  auto gotoRecord = [&] {
    if (!callerTable)
      w->GotoSelectedKey();
    else
      w->ReadRecord();
  };
  // PresetDataSet serves one opening: it is cleared once read, so that a later new or modify
  // request doesn't pick up the same values. It comes after DoNew or DoVar, when the window is
  // already in that state.
  auto readPreset = [&] {
    if (PresetDataSet && w) {
      w->ReadRecord();
      PresetDataSet = nullptr;
    }
  };
  switch (mode) {
    case 1:
      w->DoNew();
      readPreset();
      break;
    case 2:
      gotoRecord();
      w->DoVar();
      readPreset();
      break;
    case 3:
      gotoRecord();
      break;
    case 6:
      // Picking a record allows modifying but neither adding nor deleting. The window's own keys
      // are saved first, for RestoreKeyState to bring back if the window is kept.
      w->SaveKeyState();
      w->KeyState[keEditGroup] = true;
      w->KeyState[keNew] = false;
      w->KeyState[keDel] = false;
      w->KeyState[keVar] = true;
      w->Config->SetStatusForm(sfLINK);
      w->UpdateKeyPanel();
      gotoRecord();
      break;
    default:
      break;
  }

  // The modal window uses its own BOK and BCANCEL, shown above, so the main window's pair is
  // hidden. The geometry is in global coordinates because the window no longer has a parent.
  PANEL_OK->hide();
  w->setGeometry(QRect(PANEL_VIEW->mapToGlobal(QPoint(0, 0)), PANEL_VIEW->size()));
  // A deletion doesn't wait for the operator to close the window: it is shown, deletes and closes.
  // DoDel may destroy it, hence the test before close.
  if (mode != 3) {
    w->ShowModal();
  } else {
    w->show();
    w->DoDel();
    if (w) w->close();
  }

  if (w) {
    // A window that stays loaded goes back into the view's grid, hidden, with its buttons as they
    // were, and the next request for its number finds it again.
    if (w->Config->DisableCaFree && openWindows_.contains(w)) {
      w->hide();
      w->setWindowFlag(Qt::FramelessWindowHint, false);
      w->setParent(oldParent ? oldParent : PANEL_VIEW);
      if (auto* grid = qobject_cast<QGridLayout*>(PANEL_VIEW->layout())) grid->addWidget(w, 0, 0);
      w->hide();
      w->BOK->setVisible(okVisible);
      w->BCANCEL->setVisible(cancelVisible);
      w->RestoreKeyState();
    } else {
      // Not kept: the window closed itself while shown for the request.
      openWindows_.removeAll(w.data());
      w->hide();
      w->deleteLater();
    }
  }

  SetTitleText(title);
  SetStatusText(status);
  // Must come before UpdateKeyPanel: UpdateToolbar ignores any window but the secondary one, or
  // the current one when there is none, so the caller's keys would not reach the toolbar.
  secondary_ = previous;
  if (keyOwner) {
    keyOwner->KeyState = keyOwner->SavedKeyState;
    keyOwner->SavedKeyState = savedCopy;
    keyOwner->UpdateKeyPanel();
  }
  if (!previous && !current_) UpdateToolbar(nullptr);
}

}  // namespace crv
