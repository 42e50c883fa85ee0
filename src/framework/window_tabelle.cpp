#include "framework/window_tabelle.h"

#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QSet>

#include <optional>

#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/db_errors.h"
#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/ado_table.h"
#include "data/audit_stamps.h"
#include "data/busy_wait.h"
#include "data/data_control.h"
#include "data/disabled_controls.h"
#include "data/held_rows.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "data/operator_sessions.h"
#include "data/table_schema.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/win_runquery.h"
#include "framework/window_binding.h"
#include "framework/medit_str.h"
#include "framework/ruzev_control.h"
#include "framework/window_dialog.h"
#include "framework/window_list_services.h"
#include "framework/window_run_values.h"

namespace crv {

namespace {

constexpr const char* kRecordGone =
    "Il record non esiste più: è stato cancellato da un'altra postazione";

struct Consultation {
  const char* caption;
  const char* code;
};
constexpr Consultation kConsultations[32] = {
    {"Mastrini", "MASTRINI"},
    {"Estratti conto", "ESTRATTICONTO"},
    {"Partite clienti", "PARTCLI"},
    {"Partite fornitori", "PARTFOR"},
    {"Scadenze clienti", "SCADCLI"},
    {"Scadenze fornitori", "SCADFOR"},
    {"Pagamenti", "PAGAMENTI"},
    {"Incassi", "INCASSI"},
    {"Insoluti", "INSOLUTI"},
    {"Compensaz./storni", "COMPENSAZIONI"},
    {"Doc.ricevuti c/ritenuta", "COMPFOR"},
    {"Doc.emessi c/ritenuta", "COMPCLI"},
    {"Riclassificazione economica", "RICAECO"},
    {"Riclassificazione UE", "RICAUEE"},
    {"Liquidazione iva", "LIQUIVA"},
    {"Parametri iva / Plafond", "PARAIVA"},
    {"Cassa", "CASSA"},
    {"Iva c/acquisti", "IVAACQ"},
    {"Iva c/vendite", "IVAVEN"},
    {"Iva in sospeso", "IVASOSP"},
    {"Iva indetraibile", "IVAIND"},
    {"Iva c/erario", "IVAERA"},
    {"Costi indeducibili", "COSTIIND"},
    {"Piano dei conti", "PIANOCONTI"},
    {"Bilancio di verifica", "BILVER"},
    {"Riclassificazione fiscale", "RICAFISC"},
    {"Analisi riclassificazione UE", "BILUEE"},
    {"Allegati clienti e fornitori", "ALLCLIFOR"},
    {"Riclass. prosp. Società di comodo", "RICACOMODO"},
    {"Riclass. prosp. Capitale / riserve", "RICACAPITALE"},
    {"Riclass. costi/ricavi pluriennali", "RICAPLURI"},
    {"Prospetti informativi cespiti", "INFOCESPITI"},
};

// Tables whose stale locks this process has already released.
QSet<QString>& TablesCleared() {
  static QSet<QString> tables;
  return tables;
}

}  // namespace

QString FirstIndexColumn(TMAdoTable& table) {
  std::vector<int> columns;
  if (!table.Connection() ||
      !ReadIndexColumns(*table.Connection(), table.Info(), table.IndexName(), &columns) ||
      columns.empty())
    return QString();
  return table.Info().columns.at(columns.front()).name;
}

TWinTabelle::TWinTabelle(QWidget* parent) : TBaseform(parent) {
  setObjectName("TWinTabelle");
  WindowKind = WK_Register;
  TMAdoConnection* company = DataControl ? &DataControl->DBDitta : nullptr;
  Master = new TMAdoTable(company);
  Master->Name = "Master";
  // Another workstation's engine may write a row while it is open here:
  // the save refuses rather than put back what was read before.
  Master->RefuseChangedRows = true;
  MasterQuery = new TMAdoQuery(company);
  MasterQuery->Name = "MasterQuery";
  QueryFind = new TMAdoQuery(company);
  QueryFind->Name = "QueryFind";
  connect(BQUERY_FORM, &QPushButton::clicked, this, [this] { BQUERY_FORMClick(); });
}

TWinTabelle::~TWinTabelle() {
  // A save left unfinished is rolled back, innermost level first.
  while (!openLevels_.empty()) openLevels_.pop_back();
  try {
    MasterQuery->Close();
    if (Master->Active()) Master->Close();
  } catch (...) {
  }
  CloseDockedList();
  delete QueryFind;
  delete MasterQuery;
  delete Master;
}

TDataSet* TWinTabelle::CurrentTable() const {
  return DataTable ? DataTable : static_cast<TDataSet*>(Master);
}

bool TWinTabelle::NoTable() const { return !DataTable && Master->TableName().isEmpty(); }

void TWinTabelle::FormCreate() {
  TBaseform::FormCreate();
  MasterConnection = Master->Connection();
}

void TWinTabelle::FormClose() { TBaseform::FormClose(); }

QString TWinTabelle::StatusWord(TStatusForm status) {
  switch (status) {
    case sfNEW: return "Aggiungi";
    case sfVAR: return "Varia";
    case sfDEL: return "Elimina";
    case sfFIND: return "Ricerca";
    case sfLINK: return "[Ctrl-Invio] Varia";
    case sfVIEW: return "Lista";
    case sfPRINT: return "Stampa";
    case sfINFO: return "Info";
    default: return "Consulta";
  }
}

void TWinTabelle::ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus,
                                     TStatusForm newStatus) {
  TBaseform::ConfigChangeStatus(sender, oldStatus, newStatus);
  ShowStatusText(StatusWord(newStatus));
}

void TWinTabelle::InitForm() {
  TBaseform::InitForm();
  for (TKeyEntry e : {keEditGroup, keModeGroup, keNavGroup, keConfirmGroup}) KeyState[e] = true;
}

// ---------------------------------------------------------------- consultations

QString TWinTabelle::ConsultationCaption(int n) {
  return n >= 1 && n <= 32 ? QString::fromUtf8(kConsultations[n - 1].caption) : QString();
}

QString TWinTabelle::ConsultationCode(int n) {
  return n >= 1 && n <= 32 ? QString::fromUtf8(kConsultations[n - 1].code) : QString();
}

void TWinTabelle::AddMenuItem(QMenu* menu, const QString& caption, const QString& hint,
                              const std::function<void()>& handler) {
  if (!menu) return;
  QAction* item = menu->addAction(caption);
  item->setToolTip(hint);
  item->setStatusTip(hint);
  item->setData(-1);
  if (handler) connect(item, &QAction::triggered, this, handler);
}

void TWinTabelle::AddLinkedConsultation(int n) {
  if (n < 1 || n > 32 || ConsultationAdded[n - 1]) return;
  ConsultationAdded[n - 1] = true;
  const QString code = ConsultationCode(n);
  AddMenuItem(AUX3MNU, ConsultationCaption(n), code, [this, code] {
    if (OnConsultation) OnConsultation(code);
  });
  ExtraKeyDefaults[1] = true;
  if (!KeyState[keExtra2]) {
    KeyState[keExtra2] = true;
    UpdateKeyPanel();
  }
}

bool TWinTabelle::ExtraCommand2() {
  if (!AUX3MNU->isEmpty()) AUX3MNU->popup(QCursor::pos());
  return true;
}

// ---------------------------------------------------------------- checks

bool TWinTabelle::TransactionOpen() const {
  TMAdoConnection* c = Master->Connection();
  return c && c->Connected() && c->InTransaction();
}

// A new record, a change or a deletion starts only with no database
// transaction open on the window's connection.
bool TWinTabelle::NoTransactionOpen() const {
  if (!TransactionOpen()) return true;
  ShowErrorBox("Errore: transazione database aperta");
  return false;
}

bool TWinTabelle::CanNew() { return TBaseform::CanNew() && NoTransactionOpen(); }

bool TWinTabelle::CanModify() { return TBaseform::CanModify() && NoTransactionOpen(); }

bool TWinTabelle::CanDelete() { return TBaseform::CanDelete() && NoTransactionOpen(); }

// ---------------------------------------------------------------- cycle

// A change or a print works on the card of a record: a docked list gives
// way to the card, and an empty archive is refused.
bool TWinTabelle::CardOfARecordShown() {
  if (ListDocked && !CardMode) ShowCard(true);
  TDataSet* table = CurrentTable();
  if (table->Active() && !table->IsEmpty()) return true;
  ShowErrorBox("Archivio vuoto");
  return false;
}

bool TWinTabelle::StartVar() { return CardOfARecordShown() && TBaseform::StartVar(); }

bool TWinTabelle::StartDel() {
  if (ListDocked && !CardMode) ShowCard(true);
  if (!TableRefresh()) return false;
  if (!DataTable && (!Master->Active() || Master->IsEmpty())) {
    ShowErrorBox("Archivio vuoto");
    return false;
  }
  const bool result = TBaseform::StartDel();
  if (result) SendControlEvent(MC_EndDEL);
  return result;
}

bool TWinTabelle::ConfirmDel() {
  const bool result = TBaseform::ConfirmDel();
  // A window that deletes its record with its own routine leaves the
  // table on a row that is gone: the table moves to a neighbour (or to
  // nothing) before the record is shown again.
  if (result && OwnWriting && !NoTable()) {
    TDataSet* table = CurrentTable();
    try {
      if (auto* ado = dynamic_cast<TMAdoTable*>(table); ado && ado->Active())
        ado->Requery();
      else if (table->Active())
        table->Refresh();
    } catch (const std::exception&) {
    }
  }
  if (result && ListDocked) ShowCard(false);
  return result;
}

bool TWinTabelle::PrintRecord() { return CardOfARecordShown() && TBaseform::PrintRecord(); }

bool TWinTabelle::StampAfterInsert() {
  TDataSet* table = CurrentTable();
  try {
    TableEdit();
    if (!StampNewRecord(*table)) throw EDatabaseError("stamp");
    table->FieldByName("STATOP")->SetAsString(kFreeRowHolder);
    ValueScope<bool> posting(PostingStamp, true);
    if (!TablePost()) throw EDatabaseError("post");
    return true;
  } catch (const std::exception&) {
    TableCancel();
    return false;
  }
}

bool TWinTabelle::StampAfterChange() {
  TDataSet* table = CurrentTable();
  try {
    TableEdit();
    table->FieldByName("VAROP")->SetAsString(OperatorCode);
    SetNextChangeStamp(*table);
    if (Config->NrChangeNormal() > 0) {
      table->FieldByName("VARWEB")->SetAsDateTime(Now());
      TField* transfer = table->FieldByName("FLAGTRASF");
      const int flag = transfer->IsNull() ? 0 : transfer->AsInteger();
      if (flag == 3 || flag == 4) transfer->SetAsInteger(2);
    }
    ValueScope<bool> posting(PostingStamp, true);
    if (!TablePost()) throw EDatabaseError("post");
    return true;
  } catch (const std::exception&) {
    TableCancel();
    return false;
  }
}

bool TWinTabelle::ConfirmNew() {
  if (!TBaseform::ConfirmNew()) return false;
  bool result = true;
  if (LastNewDone && !OwnWriting && !NoTable() && !StampAfterInsert()) {
    // The row is committed; only its audit columns could not be written.
    ShowErrorBox("Dati salvati, ma non è stato possibile registrare operatore e data "
                 "dell'inserimento");
    result = false;
  }
  if (LastNewDone) ShowSavedValues();
  AfterNewPosted();
  SendControlEvent(MC_EndNEW_OK);
  if (ContinuousEntry && LastNewDone) DoNew(false);
  return result;
}

bool TWinTabelle::ConfirmVar() {
  const bool changed = Config->IsChangeData() || ForceSave;
  if (!TBaseform::ConfirmVar()) return false;
  bool result = true;
  if (changed && !OwnWriting && !NoTable() && !StampAfterChange()) {
    ShowErrorBox("Dati salvati, ma non è stato possibile registrare operatore e data "
                 "della variazione");
    result = false;
  }
  if (changed) ShowSavedValues();
  AfterVarPosted();
  SendControlEvent(MC_EndVAR_OK);
  if (ContinuousEntry && ShowNext()) DoVar();
  return result;
}

void TWinTabelle::ShowSavedValues() {
  if (NoTable() || InMemoryTable) return;
  TDataSet* table = CurrentTable();
  if (!table || !table->Active() || table->IsEmpty()) return;
  for (int i = 0; i < Config->ControlCount(); ++i) {
    RuzevControl* c = Config->GetControl(i);
    if (!c->NotWriteTable || ControlDataSet(c) || dynamic_cast<TMDBGrid*>(c)) continue;
    if (table->FindField(c->Widget()->objectName())) ReadControl(c, table);
  }
}

// ---------------------------------------------------------------- lock

bool TWinTabelle::LockRecord(TRecordLock mode) {
  if (OwnWriting || InMemoryTable || NoTable()) return true;
  // The lock reads the stored row: values a caller brings to fill in (a
  // received customer) go over it afterwards, as changes to be saved.
  ValueScope<TDataSet*> storedRow(PresetDataSet, nullptr);
  if (!TableRefresh()) return false;
  bool rowGone = false;
  const bool locked = TakeRecordLock(mode, &rowGone);
  if (rowGone) {
    // The change or deletion, meant for the row that is gone, does not
    // start: the screen shows the neighbour.
    ReadRecord();
    ShowWindowError(QString::fromUtf8(kRecordGone));
  }
  if (!locked || mode == RL_Free) return locked;
  // The change or the deletion rests on the row as it is now: the screen
  // shows it, and the save compares against it (KeepRowAsSeen). A row
  // that cannot be shown whole is not changed.
  RecordUnread = false;
  if (!ReadRecord() && RecordUnread) {
    bool ignored = false;
    TakeRecordLock(RL_Free, &ignored);
    return false;
  }
  return true;
}

void TWinTabelle::RefreshShownRow(bool* rowGone) {
  const TBookmark shown = Master->GetBookmark();
  Master->Refresh();
  *rowGone = !shown.isValid() || Master->IsEmpty() || Master->CompareBookmarks(shown, Master->GetBookmark()) != 0;
}

bool TWinTabelle::ShowRecordAgain() {
  if (NoTable() || DataTable) return ReadRecord();
  bool rowGone = false;
  try {
    RefreshShownRow(&rowGone);
  } catch (const std::exception& e) {
    ShowWindowError(ExceptionFailure(e));
    return false;
  }
  RecordUnread = false;
  const bool read = ReadRecord();
  if (rowGone) ShowWindowError(QString::fromUtf8(kRecordGone));
  return !rowGone && (read || !RecordUnread);
}

bool TWinTabelle::TakeRecordLock(TRecordLock mode, bool* rowGone) {
  TDataSet* table = CurrentTable();
  // Taking the row that fails is told, as a save that fails is; a release
  // fails quietly. A company another workstation holds is said busy once,
  // to try again.
  const bool taking = mode == 1 || mode == 2;
  std::optional<BusyOperation> operation;
  if (taking) operation.emplace(BusyAnswer::Read);
  // The holder is read inside the transaction, which holds the database's
  // write lock: two stations cannot both find the row free and take it. A
  // mark left by an operator no longer connected is taken over, and told
  // once the row is ours.
  Notices released;
  WindowTransaction tx(*this);
  if (!tx.Began()) {
    if (taking) ShowWindowError(BusyOr(StorageFailure, "Non è possibile iniziare la transazione con il server"));
    return false;
  }
  if (taking) {
    try {
      RefreshShownRow(rowGone);
      if (*rowGone) return false;
      const int held = Master->FieldByName("STATMODE")->AsInteger();
      const QString holder = Master->FieldByName("STATOP")->AsString();
      if (const Outcome free = MeetRowMark(held, holder, OperatorCode, &released); !free) {
        ShowWindowError(free.Message());
        return false;
      }
    } catch (const std::exception& e) {
      ShowWindowError(ExceptionFailure(e));
      return false;
    }
  }
  tx.CancelTableOnRollback();
  try {
    TableEdit();
    table->FieldByName("STATMODE")->SetAsInteger(mode == 0 ? 0 : mode);
    table->FieldByName("STATOP")->SetAsString(mode == 0 ? QString(kFreeRowHolder) : OperatorCode);
    ValueScope<bool> posting(PostingStamp, true);
    if (!TablePost()) return false;
  } catch (const std::exception& e) {
    if (taking) ShowWindowError(ExceptionFailure(e));
    return false;
  }
  if (tx.Commit()) {
    ShowNotices(released);
    return true;
  }
  if (taking) ShowWindowError(BusyOr(StorageFailure, "Non è possibile chiudere la transazione con il server"));
  return false;
}

// ---------------------------------------------------------------- transactions

// Each level the window opens is a NestedTransaction on MasterConnection:
// one left open when the window goes rolls back with it.
bool TWinTabelle::TransInit() {
  if (!TBaseform::TransInit()) return false;
  if (NoTable() || InMemoryTable) return true;
  if (!MasterConnection) MasterConnection = Master->Connection();
  if (!MasterConnection) return false;
  auto level = std::make_unique<NestedTransaction>(*MasterConnection);
  if (!level->Began()) {
    StorageFailure = level->BeginFailure().Reason();
    return false;
  }
  openLevels_.push_back(std::move(level));
  return true;
}

bool TWinTabelle::TransCommit() {
  if (!TBaseform::TransCommit()) return false;
  if (openLevels_.empty()) return true;
  const std::unique_ptr<NestedTransaction> level = std::move(openLevels_.back());
  openLevels_.pop_back();
  const Outcome committed = level->Commit();
  if (!committed) StorageFailure = committed.Reason();
  return committed.Ok();
}

bool TWinTabelle::TransAbort() {
  if (!TBaseform::TransAbort()) return false;
  if (openLevels_.empty()) return true;
  openLevels_.back()->Rollback();
  openLevels_.pop_back();
  return !MasterConnection || !MasterConnection->InTransaction();
}

// ---------------------------------------------------------------- read / write

bool TWinTabelle::ReadRecord() {
  TBaseform::ReadRecord();
  try {
    if (!DataTable && Master->Active() && !Master->KeyField.isEmpty() &&
        !Master->KeyValue.isEmpty()) {
      TField* key = Master->FindField(Master->KeyField);
      if (!key || Master->IsEmpty() || key->AsString() != Master->KeyValue) {
        Config->ClearValues();
        return false;
      }
    }
  } catch (const std::exception&) {
    Config->ClearValues();
    return false;
  }
  // Every part of the record is read before any of it is shown.
  if (!NoTable() && !StageRecord()) {
    RecordUnread = true;
    return false;
  }
  if (Vetoed(Config->onBeforeRead, FE_BeforeRead)) return false;
  Config->ClearNotifyCodes();
  Config->CollectNotify = true;
  setUpdatesEnabled(false);
  auto finish = [this](bool result) {
    setUpdatesEnabled(true);
    Config->CollectNotify = false;
    return result;
  };
  if (NoTable()) return finish(true);
  TDataSet* table = CurrentTable();
  // A table without rows shows empty controls.
  const bool noRow = !table->Active() || table->IsEmpty();
  for (int i = 0; i < Config->ControlCount(); ++i) {
    RuzevControl* c = Config->GetControl(i);
    TDataSet* own = ControlDataSet(c);
    TDataSet* ds = own ? own : table;
    if (PresetDataSet) {
      // A new record takes its key from the prefill too; a record being
      // changed keeps the key it has, and every column the prefill does not
      // bring (a received customer comes without the advances, which are
      // this company's own) as the stored row has it.
      if (own || (c->NotEnableVar && Config->StatusForm() != sfNEW)) continue;
      if (!dynamic_cast<TMDBGrid*>(c) && !PresetDataSet->FindField(c->Widget()->objectName())) continue;
      ReadControl(c, PresetDataSet);
      continue;
    }
    if (noRow && ds == table) {
      ClearBoundControl(c);
      continue;
    }
    if (!ReadControl(c, ds)) return finish(false);
  }
  if (Vetoed(Config->onAfterRead, FE_AfterRead)) return finish(false);
  Config->ExecNotifyCodes();
  // What the screen shows is what a change or deletion of it rests on.
  if (!DataTable && Master->Active()) Master->KeepRowAsSeen();
  return finish(true);
}

bool TWinTabelle::WriteRecord() {
  if (OwnWriting || NoTable()) return true;
  TDataSet* table = CurrentTable();
  const bool force = Config->StatusForm() == sfNEW;
  for (int i = 0; i < Config->ControlCount(); ++i) {
    RuzevControl* c = Config->GetControl(i);
    TDataSet* own = ControlDataSet(c);
    if (!WriteControl(c, own ? own : table, force)) return false;
  }
  return true;
}

bool TWinTabelle::DeleteRecord() {
  if (OwnWriting) return true;
  // The row is deleted as the operator saw it or not at all: held first,
  // before the window's own steps change what hangs on it.
  if (!DataTable && !NoTable()) {
    try {
      Master->HoldRowToSeen();
    } catch (const std::exception& e) {
      KeptChangedRow(e);
      return false;
    }
  }
  if (Vetoed(Config->onBeforeDelete, FE_BeforeDelete)) return false;
  if (NoTable()) return true;
  try {
    if (DataTable)
      DataTable->Delete();
    else
      Master->KeyDelete();
  } catch (const std::exception& e) {
    KeptChangedRow(e);
    return false;
  }
  return !Vetoed(Config->onAfterDelete, FE_AfterDelete);
}

// ---------------------------------------------------------------- table steps

// A row changed at another workstation since it was shown is told once, by
// the cycle that stopped (SaveRecord, ConfirmDel), with what to do.
bool TWinTabelle::KeptChangedRow(const std::exception& error) {
  const FailureText why = ExceptionFailure(error);
  if (why.kind() != FailureKind::Changed) return false;
  StorageFailure = why;
  return true;
}

// Runs one step of the current table (none: nothing to do). An abort stops
// the cycle quietly; another failure too, with its text shown when asked.
bool TWinTabelle::RunTableStep(void (TDataSet::*step)(), bool showFailure) {
  if (NoTable()) return true;
  try {
    (CurrentTable()->*step)();
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& e) {
    if (!KeptChangedRow(e) && showFailure) ShowWindowError(ExceptionFailure(e));
    return false;
  }
  return true;
}

bool TWinTabelle::TableInsert() {
  if (OwnWriting) return true;
  return RunTableStep(&TDataSet::Append, true) && TBaseform::TableInsert();
}

bool TWinTabelle::TableEdit() {
  if (OwnWriting) return true;
  return RunTableStep(&TDataSet::Edit, false) && TBaseform::TableEdit();
}

bool TWinTabelle::TablePost() {
  if (OwnWriting) return true;
  return RunTableStep(&TDataSet::Post, true) && TBaseform::TablePost();
}

bool TWinTabelle::TableCancel() {
  if (OwnWriting) return true;
  const bool ok = RunTableStep(&TDataSet::Cancel, false);
  TBaseform::TableCancel();
  return ok;
}

bool TWinTabelle::TableOpen() {
  if (!DataTable && !Master->TableName().isEmpty()) {
    try {
      if (!Master->Active()) Master->Open();
    } catch (const std::exception& e) {
      StorageFailure = ExceptionFailure(e);
      return false;
    }
    // A row this operator left locked belongs to a session that ended: an
    // operator has one session at a time, so release it at the first open
    // of the table in this run (on the document tables an index of the held
    // rows finds them, however long the table).
    TMAdoConnection* c = Master->Connection();
    const QString key = (c ? c->FileName() : QString()) + "|" + Master->TableName().toUpper();
    if (c && !OperatorCode.isEmpty() && !TablesCleared().contains(key) &&
        Master->FindField("STATMODE") && Master->FindField("STATOP")) {
      TablesCleared().insert(key);
      int released = 0;
      if (ReleaseHeldRows(*c, Master->TableName(), OperatorCode, &released) && released > 0) Master->Requery();
    }
  }
  return TBaseform::TableOpen();
}

bool TWinTabelle::TableClose() {
  if (!DataTable) {
    try {
      if (Master->Active()) Master->Close();
    } catch (const std::exception&) {
    }
  }
  return TBaseform::TableClose();
}

// step: 0 first, 1 prior, 2 next, 3 last.
bool TWinTabelle::TableStep(int step) {
  if (ListDocked) {
    // The list moves; the card follows through ListScrolled.
    if (DockedList) {
      switch (step) {
        case 0: DockedList->MoveFirst(); break;
        case 1: DockedList->MovePrior(); break;
        case 2: DockedList->MoveNext(); break;
        default: DockedList->MoveLast(); break;
      }
    }
    return false;
  }
  bool result = false;
  shownTable_ = DataTable ? DataTable : Master;
  shownMark_ = shownQueryMark_ = TBookmark();
  try {
    shownMark_ = shownTable_->GetBookmark();
    if (FilteredBrowse && MasterQuery->Active()) shownQueryMark_ = MasterQuery->GetBookmark();
  } catch (const std::exception&) {
  }
  try {
    if (FilteredBrowse) {
      if (!MasterQuery->Active()) return false;
      switch (step) {
        case 0: MasterQuery->First(); result = true; break;
        case 3: MasterQuery->Last(); result = true; break;
        case 1: MasterQuery->Prior(); result = !MasterQuery->Bof(); break;
        default: MasterQuery->Next(); result = !MasterQuery->Eof(); break;
      }
      if (result) result = SyncMasterToQuery();
    } else if (!DataTable) {
      if (!Master->Active()) return false;
      if (Master->KeyGroupActive()) {
        switch (step) {
          case 0: result = Master->KeyFirst(); break;
          case 1: result = Master->KeyPrior(); break;
          case 2: result = Master->KeyNext(); break;
          default: result = Master->KeyLast(); break;
        }
      } else {
        switch (step) {
          case 0: Master->First(); result = true; break;
          case 1: Master->Prior(); result = !Master->Bof(); break;
          case 2: Master->Next(); result = !Master->Eof(); break;
          default: Master->Last(); result = true; break;
        }
      }
    } else {
      TDataSet* t = DataTable;
      switch (step) {
        case 0: t->First(); result = true; break;
        case 1: t->Prior(); result = !t->Bof(); break;
        case 2: t->Next(); result = !t->Eof(); break;
        default: t->Last(); result = true; break;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  if (!result) return false;
  switch (step) {
    case 0: return TBaseform::TableFirst();
    case 1: return TBaseform::TablePrior();
    case 2: return TBaseform::TableNext();
    default: return TBaseform::TableLast();
  }
}

namespace {

// Back on the row of mark: by the step opposite to the one made first, which
// finds the row left among those the cursor still has, and by the bookmark
// when that is not it. A row that cannot be reached leaves the table where
// the move put it.
void ReturnTo(TDataSet& table, const TBookmark& mark, int step) {
  if (!mark.isValid() || !table.Active()) return;
  try {
    DisabledControls quiet(table);
    if (table.CompareBookmarks(table.GetBookmark(), mark) == 0) return;
    if (step == 1) table.Next();
    else if (step == 2) table.Prior();
    if (table.CompareBookmarks(table.GetBookmark(), mark) != 0) table.GotoBookmark(mark);
  } catch (const std::exception&) {
  }
}

}  // namespace

void TWinTabelle::ReturnToShownRecord(int step) {
  if (FilteredBrowse && MasterQuery) ReturnTo(*MasterQuery, shownQueryMark_, step);
  // The master followed the query by a seek: only its bookmark leads back.
  if (shownTable_) ReturnTo(*shownTable_, shownMark_, FilteredBrowse ? 0 : step);
}

bool TWinTabelle::TableFirst() { return TableStep(0); }
bool TWinTabelle::TablePrior() { return TableStep(1); }
bool TWinTabelle::TableNext() { return TableStep(2); }
bool TWinTabelle::TableLast() { return TableStep(3); }

bool TWinTabelle::TableRefresh() {
  if (ListDocked && !CardMode) {
    // The list is read again and keeps its row.
    if (DockedList) DockedList->RefreshRow();
    return false;
  }
  return TBaseform::TableRefresh();
}

bool TWinTabelle::SyncMasterToQuery() {
  const QString index = Master->IndexName();
  try {
    if (!Config->SyncKey.isEmpty() && Config->SyncKey != index)
      Master->SetIndexName(Config->SyncKey);
    const QString column = FirstIndexColumn(*Master);
    if (!column.isEmpty() && MasterQuery->Active() && !MasterQuery->IsEmpty()) {
      ValueScope<TDataSet*> noPreset(PresetDataSet, nullptr);
      const QString value = MasterQuery->FieldByName(column)->AsString();
      SeekIndexKey(*Master, TKeyValues{TKeyValue(value)});
    }
    if (Master->IndexName() != index) Master->SetIndexName(index);
  } catch (const std::exception&) {
  }
  return !Vetoed(Config->onLinkMasterQuery, FE_LinkMasterQuery);
}

// ---------------------------------------------------------------- info

bool TWinTabelle::ShowRecordInfo() {
  TDataSet* table = CurrentTable();
  if (!table->Active() || table->IsEmpty()) return false;
  TWinINFOREC info;
  try {
    info.ShowStamps(table->FieldByName("NEWDATA")->AsString(),
                    table->FieldByName("NEWOP")->AsString(),
                    table->FieldByName("VARDAT")->AsString(),
                    table->FieldByName("VAROP")->AsString());
  } catch (const std::exception&) {
    return false;
  }
  info.ShowModal();
  return true;
}

}  // namespace crv
