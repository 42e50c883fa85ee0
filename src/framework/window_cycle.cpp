// The record cycle of TBaseform: new, modify, delete, undo, the table and
// transaction hooks, the normal state, and the first display.
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include "data/busy_wait.h"
#include "framework/operator_boxes.h"
#include "framework/medit.h"
#include "framework/medit_str.h"
#include "framework/ruzev_control.h"
#include "framework/window_base.h"
#include "framework/lists/list_pickers.h"
#include "framework/window_list_services.h"
#include "framework/window_run_values.h"

namespace crv {

// ---------------------------------------------------------------- events

bool TBaseform::Vetoed(const TConvalidEvent& event, TFrameworkEvent code) {
  // The handler refuses by setting abort through the reference. With no handler attached the
  // answer stays false, so an unhandled event counts as consent.
  bool abort = false;
  if (event) event(this, abort);
  return abort;
}

void TBaseform::FireNotify(const TNotifyEvent& event, TFrameworkEvent code) {
  if (event) event(this);
}

void TBaseform::SendControlEvent(TRuzevControlEvent event) {
  if (Config->OnControlEvent) Config->OnControlEvent(this, event);
}

void TBaseform::SetStatus(TStatusForm status) { Config->SetStatusForm(status); }

// Callers lower both flags when an operation starts and raise them only once it has been
// committed, so a refused or failed attempt leaves them false.
void TBaseform::SetLastDone(bool* own, bool* shared, bool value) {
  *own = value;
  *shared = value;
}

// ---------------------------------------------------------------- new

bool TBaseform::StartNew(bool keepValues) {
  // These resets come before the checks, so they take effect even when the new record is then
  // refused.
  Config->ClearNotifyCodes();
  ForceSave = false;
  // A record operation begins after the exit of the field just left, still
  // waiting for its queued run: that exit belongs to the mode that ends (a
  // field left by the save's own focus move), not to the record to come.
  if (!RuzevControl::RunPendingExit() || !CanNew() || Config->StatusForm() == sfNEW) return false;
  {
    // The status is set before the focus moves because FocusFirstField chooses its target by
    // status.
    SilentScope silent(Config);
    SetStatus(sfNEW);
    FocusFirstField();
  }
  // With keepValues the new record starts from what is on screen, and NoDefaults records that
  // choice until the confirmation ends.
  if (!keepValues) Config->ClearValues();
  Config->NoDefaults = keepValues;
  Config->SetControlsInsertMode();
  // The snapshot follows the clearing, so it holds the values the new record starts from.
  Config->StoreOriginalValues();
  // The key state has to be saved before the changes below, since each way out of the mode puts it
  // back with RestoreKeyState.
  SaveKeyState();
  KeyState[keModeGroup] = false;
  KeyState[keNavGroup] = false;
  KeyState[keVar] = false;
  KeyState[keDel] = false;
  KeyState[keConfirm] = true;
  KeyState[keClose] = true;
  UpdateKeyPanel();
  // The handler is asked when the form is already in insert mode, so a veto has to unwind the
  // status, the keys and the control modes.
  if (!Vetoed(Config->onFormNEW, FE_FormNew)) {
    Config->CollectNotify = true;
    {
      SilentScope silent(Config);
      FocusFirstField();
    }
    SendControlEvent(MC_OnNewEditMode);
    return true;
  }
  SetStatus(sfNORMAL);
  RestoreKeyState();
  SetNormalState();
  return false;
}

bool TBaseform::ConfirmNew() {
  SetLastDone(&LastNewDone, &LastNewDoneAny, false);
  SendControlEvent(MC_StartNEW_OK);
  // The current field is committed first, so that the required-field check and the form's
  // validation see what was just typed. Any refusal leaves the form in insert mode.
  if (!CommitCurrentField() || !Config->CheckRequiredFields() || !FormValid()) return false;
  // Any change counts, web data too: a change of web data alone is saved.
  if (!Config->IsChangeData() && !ForceSave) {
    // With nothing changed there is nothing to save: the result is true but LastNewDone stays
    // false, which is how a caller tells a closed form from a stored record.
    SetNormalState();
    RestoreKeyState();
    SendControlEvent(MC_EndNEW_OK);
    Config->NoDefaults = false;
    return true;
  }
  if (Vetoed(Config->onFormNEWOK, FE_FormNewOk)) return false;
  if (!Config->DisableConfOK && !AskConfirmation("Conferma inserimento dati ?")) return false;
  // A failed save returns before the mode changes, so the operator keeps the typed values and can
  // confirm again.
  if (!SaveRecord(true)) return false;
  if (Config->PrimaryField) LastPostedKey = Config->PrimaryField->Value();
  // KeepValues makes SetNormalState skip its ReadRecord, so the values just saved stay on screen.
  KeepValues = true;
  SetNormalState();
  RestoreKeyState();
  SetLastDone(&LastNewDone, &LastNewDoneAny, true);
  if (WindowKind == WK_Other) SendControlEvent(MC_EndNEW_OK);
  Config->NoDefaults = false;
  return true;
}

bool TBaseform::DataChangedOrTyped() const {
  // Text typed in the field being edited is a change before its exit takes it.
  RuzevControl* current = Config->CurrentControl;
  return Config->IsChangeData() || (current && current->HasTypedText());
}

bool TBaseform::CancelNew() {
  if (Vetoed(Config->onFormNEWCANCEL, FE_FormNewCancel)) return false;
  // The field being edited is not committed here; its typed text only decides whether the question
  // is needed, so invalid text cannot block a cancel.
  if (!DataChangedOrTyped()) {
    Config->DropRowsBeingTyped();
    KeepValues = false;
    SetNormalState();
    RestoreKeyState();
  } else {
    if (!Config->DisableConfCANCEL && !AskConfirmation("Annulla inserimento dati ed esci?"))
      return false;
    Config->DropRowsBeingTyped();
    // With KeepValues false, SetNormalState reads the record again and replaces the abandoned
    // values.
    KeepValues = false;
    SetNormalState();
    RestoreKeyState();
    Config->CollectNotify = false;
    if (WindowKind == WK_Other) SendControlEvent(MC_CancelNEW);
  }
  // Reached only when the cancel goes through; a veto or a refused question leaves Duplicating as
  // it was.
  Duplicating = false;
  return true;
}

// ---------------------------------------------------------------- save

FailureText BusyOr(const FailureText& failure, const QString& text) {
  // A busy failure keeps its own text; any other kind is replaced by the text of the step that
  // failed.
  return failure.kind() == FailureKind::Busy ? failure : FailureText(text);
}

namespace {

// The row on screen changed at another workstation since it was shown, or
// its state forbids the change now (held, printed, in a closed period): say
// that, which tells the operator what to do, not that the server failed.
FailureText ChangedOr(const FailureText& failure, const QString& text) {
  return IsRecordStateRefusal(failure.kind()) ? failure : FailureText(text);
}

}  // namespace

// The questions are asked before: nothing here waits on the operator while
// the transaction holds the database's write lock, and the errors are shown
// once it has been rolled back.
bool TBaseform::SaveRecord(bool inserting) {
  // The steps run in a fixed order: begin, insert or edit, before-write handler, write,
  // after-write handler, post, commit. Each early return leaves the scope without Commit.
  WindowTransaction tx(*this);
  if (!tx.Began()) {
    ShowWindowError(BusyOr(StorageFailure, "Non è possibile iniziare la transazione con il server"));
    return false;
  }
  if (!(inserting ? TableInsert() : TableEdit())) {
    ShowWindowError(inserting ? "Richiesta di inserimento negata dal server"
                              : "Richiesta di variazione negata dal server");
    return false;
  }
  // Asked for only once the insert or edit has been accepted, because before that the table has no
  // pending row to cancel.
  tx.CancelTableOnRollback();
  if (Vetoed(Config->onBeforeWrite, FE_BeforeWrite)) return false;
  if (!WriteRecord()) {
    // From the write on, the failure may concern the row itself, so its record-state refusals are
    // kept; the begin and commit steps keep only a busy failure.
    ShowWindowError(ChangedOr(StorageFailure, "Errore durante la scrittura dei dati sul server"));
    return false;
  }
  if (Vetoed(Config->onAfterWrite, FE_AfterWrite)) return false;
  if (!TablePost()) {
    ShowWindowError(ChangedOr(StorageFailure, "Non è possibile memorizzare i dati sul server"));
    return false;
  }
  if (!tx.Commit()) {
    ShowWindowError(BusyOr(StorageFailure, "Non è possibile chiudere la transazione con il server"));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- modify

bool TBaseform::StartVar() {
  // The lock is the last condition tested below, so a pending exit, a missing permission or a form
  // already in sfVAR refuses the change without leaving a lock behind.
  VarCommitted = false;
  Config->NoDefaults = false;
  Config->ClearNotifyCodes();
  ForceSave = false;
  // As a new record, a change begins after the exit of the field just left.
  if (!RuzevControl::RunPendingExit() || !CanModify() || Config->StatusForm() == sfVAR || !LockRecord(RL_Edit))
    return false;
  {
    SilentScope silent(Config);
    SetStatus(sfVAR);
    FocusFirstField();
  }
  Config->SetControlsVarMode();
  // This snapshot is what UndoChanges puts back, so it has to be taken before the operator can
  // type.
  Config->StoreOriginalValues();
  SaveKeyState();
  KeyState[keModeGroup] = false;
  KeyState[keNavGroup] = false;
  KeyState[keNew] = false;
  KeyState[keVar] = true;
  KeyState[keDel] = false;
  KeyState[keConfirm] = true;
  KeyState[keClose] = true;
  UpdateKeyPanel();
  if (!Vetoed(Config->onFormVAR, FE_FormVar)) {
    Config->CollectNotify = true;
    {
      SilentScope silent(Config);
      FocusFirstField();
    }
    SendControlEvent(MC_OnVarEditMode);
    return true;
  }
  SetStatus(sfNORMAL);
  // The lock was taken before the handler was asked, so a veto has to give it back.
  LockRecord(RL_Free);
  RestoreKeyState();
  SetNormalState();
  return false;
}

bool TBaseform::ConfirmVar() {
  SetLastDone(&LastVarDone, &LastVarDoneAny, false);
  SendControlEvent(MC_StartVAR_OK);
  if (!CommitCurrentField() || !Config->CheckRequiredFields() || !FormValid()) return false;
  if (!Config->IsChangeData() && !ForceSave) {
    // Nothing is written, but the lock taken by StartVar still has to be released. VarCommitted
    // and LastVarDone stay false although the result is true.
    LockRecord(RL_Free);
    // Nothing of the operator's to keep: the record is shown as it is now.
    KeepValues = false;
    SetNormalState();
    RestoreKeyState();
    if (WindowKind == WK_Other) SendControlEvent(MC_EndVAR_OK);
    Config->NoDefaults = false;
    return true;
  }
  if (Vetoed(Config->onFormVAROK, FE_FormVarOk)) return false;
  if (!Config->DisableConfOK && !AskConfirmation("Conferma variazione dati ?")) return false;
  // On failure the lock and the edit mode both stay, so the operator can correct the data and
  // confirm again; the lock is freed only after the commit.
  if (!SaveRecord(false)) return false;
  if (Config->PrimaryField) LastPostedKey = Config->PrimaryField->Value();
  LockRecord(RL_Free);
  KeepValues = true;
  SetNormalState();
  RestoreKeyState();
  SetLastDone(&LastVarDone, &LastVarDoneAny, true);
  VarCommitted = true;
  if (WindowKind == WK_Other) SendControlEvent(MC_EndVAR_OK);
  return true;
}

bool TBaseform::CancelVar() {
  VarCommitted = false;
  if (Vetoed(Config->onFormVARCANCEL, FE_FormVarCancel)) return false;
  // Both ways out drop the rows being typed, free the lock and read the record again. A veto or a
  // refused question returns earlier, with the lock and the edits kept.
  if (!DataChangedOrTyped()) {
    Config->DropRowsBeingTyped();
    LockRecord(RL_Free);
    KeepValues = false;
    SetNormalState();
    RestoreKeyState();
    return true;
  }
  if (!Config->DisableConfCANCEL && !AskConfirmation("Annulla variazione dati ed esci?"))
    return false;
  Config->DropRowsBeingTyped();
  LockRecord(RL_Free);
  KeepValues = false;
  SetNormalState();
  RestoreKeyState();
  if (WindowKind == WK_Other) SendControlEvent(MC_CancelVAR);
  return true;
}

// ---------------------------------------------------------------- delete

bool TBaseform::StartDel() {
  // Unlike a new record or a change, a deletion runs from question to commit within this one call,
  // and the form is back in its normal state on return.
  DelCommitted = false;
  Config->NoDefaults = false;
  SetLastDone(&LastDelDone, &LastDelDoneAny, false);
  SendControlEvent(MC_StartDEL);
  if (!CanDelete() || Config->StatusForm() == sfDEL || !LockRecord(RL_Delete)) return false;
  SetStatus(sfDEL);
  FocusFirstField();
  SaveKeyState();
  // While the question is open only keDel stays on among the keys set here, so no other command of
  // these can start on the locked record.
  KeyState[keModeGroup] = false;
  KeyState[keNavGroup] = false;
  KeyState[keNew] = false;
  KeyState[keVar] = false;
  KeyState[keDel] = true;
  KeyState[keUndo] = false;
  KeyState[keConfirm] = false;
  KeyState[keClose] = false;
  UpdateKeyPanel();
  bool result = false;
  if (Config->DisableConfDEL || AskConfirmation("Conferma cancellazione ?")) {
    if (!Vetoed(Config->onFormDEL, FE_FormDel)) {
      result = ConfirmDel();
      if (result) {
        // Runs after ConfirmDel has committed, so the row is already gone from the database at
        // this point.
        AfterDeleted();
        SetLastDone(&LastDelDone, &LastDelDoneAny, true);
      }
    }
    // Covers both a veto and a failed deletion. The refused question is not included, because
    // CancelDel frees the lock itself.
    if (!result) LockRecord(RL_Free);
  } else {
    // CancelDel returns true, so StartDel also returns true when the operator declines.
    // DelCommitted and LastDelDone tell whether the row was really deleted.
    result = CancelDel();
  }
  SetNormalState();
  // SetNormalState reads only when KeepValues is false; this call shows the current record
  // whatever that flag holds.
  ReadRecord();
  RestoreKeyState();
  if (WindowKind == WK_Other) SendControlEvent(MC_EndDEL);
  return result;
}

bool TBaseform::ConfirmDel() {
  // The veto is asked before the transaction begins, so a refusal costs no write lock.
  if (Vetoed(Config->onFormDELOK, FE_FormDelOk)) return false;
  WindowTransaction tx(*this);
  if (!tx.Began()) {
    ShowWindowError(BusyOr(StorageFailure, "Non è possibile iniziare la transazione con il server"));
    return false;
  }
  if (!DeleteRecord()) {
    ShowWindowError(ChangedOr(StorageFailure, "Cancellazione interrotta"));
    return false;
  }
  if (!tx.Commit()) {
    ShowWindowError(BusyOr(StorageFailure, "Non è possibile chiudere la transazione con il server"));
    return false;
  }
  DelCommitted = true;
  return true;
}

bool TBaseform::CancelDel() {
  DelCommitted = false;
  bool ignored = false;
  // The handler is told of the cancel but its abort value is discarded: a declined deletion cannot
  // be refused.
  if (Config->onFormDELCANCEL) Config->onFormDELCANCEL(this, ignored);
  LockRecord(RL_Free);
  if (WindowKind == WK_Other) SendControlEvent(MC_CancelDEL);
  return true;
}

// ---------------------------------------------------------------- other statuses

bool TBaseform::ValidateInput() {
  return Config->CheckRequiredFields() && CommitCurrentField() && FormValid();
}

bool TBaseform::CanLeave() {
  // Only the link status needs unwinding before the form is left; in the others nothing changes
  // and the answer is still true.
  if (Config->StatusForm() == sfLINK) {
    SetStatus(sfNORMAL);
    RestoreKeyState();
  }
  return true;
}

bool TBaseform::UndoChanges() {
  // Committing the field first lets text still being typed count as a change. False means nothing
  // was undone: no edit mode, a refused field, no change or a declined question.
  if (!Config->EditMode() || !CommitCurrentField() || !Config->IsChangeData()) return false;
  if (Config->StatusForm() == sfNEW) {
    if (!AskConfirmation("Annulla tutti i dati inseriti e ripeti l'inserimento ?")) return false;
    FocusFirstField();
    Config->ClearValues();
    return true;
  }
  if (Config->StatusForm() == sfVAR) {
    if (!AskConfirmation("Annulla tutte le modifiche effettuate ?")) return false;
    FocusFirstField();
    // The values return to the snapshot taken by StartVar, while the form stays in sfVAR with its
    // lock held.
    Config->RestoreOriginalValues();
    return true;
  }
  return false;
}

namespace {
// The list and link events carry no listener code.
bool EventVetoes(const TConvalidEvent& event, QObject* sender) {
  bool abort = false;
  if (event) event(sender, abort);
  return abort;
}
}  // namespace

bool TBaseform::LinkRecord() { return !EventVetoes(Config->onFORM, this); }
bool TBaseform::PrintRecord() { return !EventVetoes(Config->onPRINT, this); }
bool TBaseform::FindRecord() { return !EventVetoes(Config->onFIND, this); }
bool TBaseform::ViewList() { return !EventVetoes(Config->onVIEW, this); }

// ---------------------------------------------------------------- navigation

// A move shows its record whole or not at all: one whose parts cannot be
// read (another workstation holds the company) goes back to the record on
// screen, which stays as it was; the next try reads the new one again.
bool TBaseform::ShowMoved(int step, bool moved) {
  // The table has already moved when this is called, since the move is evaluated as the argument.
  // The step tells ReturnToShownRecord which move to reverse: 0 first, 1 prior, 2 next, 3 last.
  if (!moved) return false;
  // Lowered before the read so that it speaks of this read alone. A false ReadRecord without the
  // flag still counts as a completed move.
  RecordUnread = false;
  if (!ReadRecord() && RecordUnread) {
    ReturnToShownRecord(step);
    return false;
  }
  return true;
}

bool TBaseform::ShowFirst() { return ShowMoved(0, TableFirst()); }
bool TBaseform::ShowPrior() { return ShowMoved(1, TablePrior()); }
bool TBaseform::ShowNext() { return ShowMoved(2, TableNext()); }
bool TBaseform::ShowLast() { return ShowMoved(3, TableLast()); }

bool TBaseform::RefreshRecord() {
  if (!TableRefresh()) return false;
  // KeepValues is false only for the length of this refresh; the scope puts back the earlier value
  // on return.
  ValueScope<bool> keep(KeepValues, false);
  if (WindowKind == WK_Register && !Config->EditMode()) Config->ClearValues();
  RecordUnread = false;
  // A record that could not be read whole keeps what the screen showed.
  if (!ReadRecord() && !RecordUnread) Config->ClearValues();
  return true;
}

// ---------------------------------------------------------------- hooks

bool TBaseform::TransInit() { return !Vetoed(Config->onTransInit, FE_TransInit); }
bool TBaseform::TransCommit() { return !Vetoed(Config->onTransCommit, FE_TransCommit); }
bool TBaseform::TransAbort() { return !Vetoed(Config->onTransAbort, FE_TransAbort); }
bool TBaseform::FormValid() { return !Vetoed(Config->onformVALID, FE_FormValid); }
bool TBaseform::TableInsert() { return !Vetoed(Config->onTableInsert, FE_TableInsert); }
bool TBaseform::TableEdit() { return !Vetoed(Config->onTableEdit, FE_TableEdit); }
bool TBaseform::TablePost() { return !Vetoed(Config->onTablePost, FE_TablePost); }
bool TBaseform::TableCancel() {
  // A plain notification with no abort value: a cancel, like the refresh below, cannot be refused
  // by its handler.
  FireNotify(Config->onTableCancel, FE_TableCancel);
  return true;
}
bool TBaseform::TableOpen() { return !Vetoed(Config->onTableOpen, FE_TableOpen); }
bool TBaseform::TableClose() { return !Vetoed(Config->onTableClose, FE_TableClose); }
bool TBaseform::TableFirst() { return !Vetoed(Config->onTableFirst, FE_TableFirst); }
bool TBaseform::TablePrior() { return !Vetoed(Config->onTablePrior, FE_TablePrior); }
bool TBaseform::TableNext() { return !Vetoed(Config->onTableNext, FE_TableNext); }
bool TBaseform::TableLast() { return !Vetoed(Config->onTableLast, FE_TableLast); }
bool TBaseform::TableRefresh() {
  FireNotify(Config->onTableRefresh, FE_TableRefresh);
  return true;
}

// ---------------------------------------------------------------- states

void TBaseform::SetNormalState() {
  // The status has to be normal before FocusFirstField runs, since the target depends on it. The
  // callers set KeepValues beforehand to decide whether the record is read again at the end.
  Config->CollectNotify = false;
  SetStatus(sfNORMAL);
  Config->SetControlsViewMode();
  FocusFirstField();
  if (!KeepValues) ReadRecord();
}

void TBaseform::InitForm() {
  // Every key starts off and the list below turns on the standard ones, so an entry missing from
  // it stays disabled unless a later step sets it.
  KeyState.fill(false);
  for (TKeyEntry e : {keNew, keVar, keDel, keFind, keFirst, kePrior, keNext, keLast, keRefresh,
                      keInfo, keClose, keAuxGroup, keConfirmGroup, keMenuGroup})
    KeyState[e] = true;
  const QString guide = GuideFile();
  KeyState[keGuide] = !guide.isEmpty() && QFileInfo::exists(guide);
  // The six extra keys are reached by offset, so their entries must stay consecutive from
  // keExtra1.
  for (int i = 0; i < 6; ++i) KeyState[keExtra1 + i] = ExtraKeyDefaults[i];
  if (!Config->ClassView.isEmpty() && ListServices().KeyDefaults) {
    bool link = false, view = false;
    ListServices().KeyDefaults(Config->ClassView, link, view);
    KeyState[keLink] = link;
    KeyState[keView] = view;
  }
  Prepared = true;
  // Cleared before the tables are opened, so that the message below cannot show a failure left by
  // an earlier operation.
  StorageFailure.clear();
  if (!TableOpen()) {
    ShowErrorBox(BusyOr(StorageFailure, "Errore durante l'apertura delle tabelle"));
    // A kept window tries again at its next showing.
    Prepared = false;
    close();
    return;
  }
  if (Config->onInitForm) Config->onInitForm(this);
}

void TBaseform::InitDisplay() {
  // KeepValues holds back the read in SetNormalState, because the table has not been positioned
  // yet; DoLast then moves to the last record where the table is not in memory and the key is
  // enabled.
  KeepValues = true;
  SetNormalState();
  KeepValues = false;
  Displayed = true;
  if (!InMemoryTable && KeyState[keLast]) DoLast();
  FireNotify(Config->onInitDisplay, FE_InitDisplay);
}

void TBaseform::FocusFirstField() {
  // The scroll position is reset even for a hidden form, but the focus is moved only in a visible
  // one.
  LAYOUT->verticalScrollBar()->setValue(0);
  if (!isVisible()) return;
  QWidget* target = nullptr;
  if (Config->StatusForm() == sfVAR) {
    target = Config->FocusVAR;
  } else {
    target = Config->FocusNEW;
    auto* edit = qobject_cast<TMEdit*>(target);
    // Outside sfVAR the focus goes to FocusNEW, unless that edit has an OnDefault handler; then
    // FocusVAR is used instead.
    if (edit && edit->OnDefault) target = Config->FocusVAR;
  }
  if (!target || !target->isEnabled() || !target->isVisible() ||
      target->focusPolicy() == Qt::NoFocus)
    return;
  target->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<TMEdit*>(target)) {
    // The class is matched by its meta-object name, so renaming the class or its namespace means
    // changing this string. Date edits get the focus without having their text selected.
    if (!edit->inherits("crv::TMEditDate")) edit->selectAll();
  }
}

bool TBaseform::CommitCurrentField() {
  RuzevControl* current = Config->CurrentControl;
  if (!current) return true;
  // The exit validation of the field being edited runs now; it keeps the
  // focus whatever it decides.
  const bool accepted = current->CommitExit();
  // Both tests are needed: the exit must be accepted and no field may be left marked as invalid.
  // With no current control there is nothing to commit and the answer is true.
  return accepted && !Config->InvalidateField;
}

void TBaseform::ConnectCommand(QAbstractButton* button, std::function<void()> command) {
  // The click reaches the command only after the field being edited has been accepted; otherwise
  // it does nothing. Using the form as context ends the connection when the form is destroyed.
  connect(button, &QAbstractButton::clicked, this, [this, command = std::move(command)] {
    if (CommitCurrentField()) command();
  });
}

// ---------------------------------------------------------------- list items

namespace {
bool SplitListHint(const QString& hint, QString& list, QString& section) {
  // "A, B,C" gives list "A" and section "B"; further parts are ignored. With no comma the result
  // is false and both outputs are left untouched.
  const QStringList parts = hint.split(',');
  if (parts.size() < 2) return false;
  list = parts.at(0).trimmed();
  section = parts.at(1).trimmed();
  return true;
}
}  // namespace

void TBaseform::ViewMenuItemClick(const QString& hint) {
  QString list, section;
  auto& services = ListServices();
  if (!SplitListHint(hint, list, section) || !services.OpenList) return;
  QVariant start;
  QString field;
  // The list receives the current key and the name of its control as a starting point; a form
  // without a PrimaryField passes both empty.
  if (Config->PrimaryField) {
    start = Config->PrimaryField->Value();
    field = Config->PrimaryField->objectName();
  }
  // GotoSelectedKey runs only when the list reports true; otherwise the form stays on its record.
  if (services.OpenList(*this, list, section, start, field)) GotoSelectedKey();
}

void TBaseform::PrintMenuItemClick(const QString& hint) {
  // The list opens ready to print.
  ListPrintRequest = true;
  // The request is a member flag rather than an argument, so it is raised just around this call
  // and lowered afterwards; otherwise the next list opened for viewing would find it still set.
  ViewMenuItemClick(hint);
  ListPrintRequest = false;
}

void TBaseform::FindMenuItemClick(const QString& hint) {
  QString list, section;
  // A hint without both parts opens nothing. The docked list gets no starting key, unlike
  // ViewMenuItemClick.
  if (SplitListHint(hint, list, section)) OpenDockedList(list, section);
}

}  // namespace crv
