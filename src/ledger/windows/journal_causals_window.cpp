/*
 * Edits a journal causal together with its rows, which live in the in-memory set CAUCONRIG_MEM
 * while the window shows them. The framework's after-read and after-write hooks lead to ReadRows
 * and WriteRows, which move the rows between that set and the ledger engine. StageRecord can read
 * the rows ahead of display, and ReadRows takes them over when the code still matches. The order
 * of the memory set's columns is shared by the titles, input types and help texts set in the
 * constructor.
 */
#include "ledger/windows/journal_causals_window.h"

#include <QVBoxLayout>

#include "books/account_keys.h"
#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/disabled_controls.h"
#include "data/table_tools.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_str.h"
#include "framework/operator_right_check.h"
#include "ledger/engine/journal_causal_rows.h"
#include "ledger/windows/register_form_rows.h"
#include "ledger/windows/register_window_checks.h"

namespace crv {

TWinCAUCON::TWinCAUCON(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCAUCON");
  setWindowTitle(QStringLiteral("Causali di contabilità"));
  ProcedureNo = kJournalCausalsProcedure;
  Master->SetTableName(QStringLiteral("CAUCON"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("CAUCON");
  Config->ClassPrint = QStringLiteral("CAUCON");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice causale, B, 4");

  // The column order set here counts: titles, TypeInput, HelpOnLine and the read-only column
  // further down all go by position.
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("KEYCONTO"), ftString, 8);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("DESCONTO"), ftString, 30);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("SEGNO"), ftString, 1);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("NOTE"), ftString, 30);
  CAUCONRIG_MEM.FieldDefs().Add(QStringLiteral("ANNOTAZIONI"), ftString, 20);
  // Opened before the titles and Required marks, which are set on the fields of the open set.
  CAUCONRIG_MEM.Open();
  const QStringList titles = {QStringLiteral("Sottoconto"), QStringLiteral("Sottoconto"), QStringLiteral("D/A"),
                              QStringLiteral("Valore da inserire"), QStringLiteral("Note sul rigo giornale")};
  for (int i = 0; i < titles.size(); ++i) CAUCONRIG_MEM.Fields(i)->DisplayLabel = titles[i];
  for (const char* required : {"KEYCONTO", "SEGNO", "NOTE"})
    CAUCONRIG_MEM.FieldByName(QString::fromLatin1(required))->Required = true;

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Codice"), 4, 5);
  COD->Required = true;
  COD->HelpOnLine = QStringLiteral("Codice causale");
  DES = r.Text("DES", QStringLiteral("Descrizione"), 50, 45);
  ListaRighi = new TMDBGrid(area, Config);
  ListaRighi->setObjectName("ListaRighi");
  // Read after the causal, written whole at every save.
  ListaRighi->NotReadTable = true;
  ListaRighi->NotWriteTable = true;
  ListaRighi->SetDataSet(&CAUCONRIG_MEM);
  ListaRighi->TypeInput = {QStringLiteral("B"), QString(), QStringLiteral("B"), QString(), QString()};
  ListaRighi->HelpOnLine = {QStringLiteral("Sottoconto, [F3] Lista, [F8] Nuovo"), QString(),
                            QStringLiteral("Scrivere: [D] per dare, [A] per avere, [X] per quadratura automatica"),
                            QStringLiteral("Valore da inserire"), QStringLiteral("Note sul rigo giornale")};
  // The account column: typed keys resolved like every account field, F3
  // searches, F8 adds a sub-account, customer or supplier.
  ListaRighi->LinkCol1.ColName = QStringLiteral("KEYCONTO");
  ListaRighi->LinkCol1.Table = QStringLiteral("DESCONTI");
  ListaRighi->LinkCol1.FieldKey = QStringLiteral("KEYCONTO");
  ListaRighi->LinkCol1.FieldDes = QStringLiteral("DES");
  ListaRighi->LinkCol1.LibName = QStringLiteral("SOTTOC");
  ListaRighi->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  ListaRighi->LinkCol1.AutoPTable = QStringLiteral("SOTTOC");
  ListaRighi->LinkCol1.SyncCol1 = QStringLiteral("DESCONTO");
  ListaRighi->LinkCol1.PTableNew = true;
  StyleGrid(ListaRighi);
  // Column 1 is DESCONTO, which is derived from the account and not saved with the row.
  ListaRighi->Model()->Columns()[1].ReadOnly = true;
  ListaRighi->setMinimumHeight(260);
  r.Layout()->addWidget(ListaRighi, 1);
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  COD->OnDefault = [this](QObject*) { COD->SetValue(NextNumericCode(QStringLiteral("CAUCON"), 4)); };
  // The check is limited to new causals: when an existing one is modified, its own code is in
  // CAUCON and would be refused.
  COD->OnValid = [this](QObject*, bool& abort) {
    if (Config->StatusForm() == sfNEW && !COD->Value().isEmpty() &&
        RefuseExistingCode(Master->Connection(), QStringLiteral("CAUCON"), COD->Value()))
      abort = true;
  };
  // The hooks report through abort, the reverse of the methods' result: false from ReadRows or
  // WriteRows stops the operation.
  Config->onAfterRead = [this](QObject*, bool& abort) { abort = !ReadRows(); };
  Config->onAfterWrite = [this](QObject*, bool& abort) { abort = !WriteRows(); };
  ListaRighi->onFieldValidate = [this](TField* field, bool& abort) { SEGNOValidate(field, abort); };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    // Entering new mode empties the rows, otherwise those of the causal shown before would be
    // saved under the new code. The grid's events are off meanwhile and then go back to their
    // earlier value, which may already have been off.
    if (event != MC_OnNewEditMode) return;
    const bool events = ListaRighi->DisableEvent;
    ListaRighi->DisableEvent = true;
    CAUCONRIG_MEM.EmptyTable();
    ListaRighi->DisableEvent = events;
  };
  resize(900, 560);
}

// The operator's right is checked only after the base window has agreed; CanModify and CanDelete
// follow the same order.
bool TWinCAUCON::CanNew() { return TWinTabelle::CanNew() && CheckOperatorRight(QStringLiteral("CAUCON"), true); }

bool TWinCAUCON::CanModify() {
  return TWinTabelle::CanModify() && CheckOperatorRight(QStringLiteral("CAUCON"), true);
}

bool TWinCAUCON::CanDelete() {
  return TWinTabelle::CanDelete() && CheckOperatorRight(QStringLiteral("CAUCON"), true);
}

// Checks the D/A column while the window is in edit mode and lets an empty cell through. The test
// uses the trimmed upper-case value but leaves the cell as typed, so a "d" becomes "D" only in
// WriteRows.
void TWinCAUCON::SEGNOValidate(TField* field, bool& abort) {
  if (!Config->EditMode() || field->FieldName().compare(QLatin1String("SEGNO"), Qt::CaseInsensitive) != 0) return;
  const QString side = field->AsString().trimmed().toUpper();
  if (side.isEmpty()) return;
  if (!IsCausalSide(side)) {
    ShowErrorBox(QString::fromUtf8(kCausalSideMessage));
    abort = true;
    return;
  }
  // An X row balances the entry automatically, so its label is filled in here, replacing what NOTE
  // held.
  if (side == QLatin1String("X")) CAUCONRIG_MEM.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("Quadratura ..."));
}

// Having no causal to read counts as success with an empty list; false means the engine failed and
// the operator has been told.
bool TWinCAUCON::ReadCausalRows(const QString& causal, QList<JournalCausalRow>* rows) {
  rows->clear();
  if (causal.isEmpty() || !Master->Active() || Master->IsEmpty()) return true;
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome r = ReadJournalCausalRows(company, causal, rows); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  return true;
}

// Reads the rows of the master's current record ahead of ReadRows and remembers which causal they
// belong to. The old staging is dropped first, so a failed read cannot leave another causal's rows
// behind.
bool TWinCAUCON::StageRecord() {
  stagedRows_.reset();
  TField* code = Master->Active() && !Master->IsEmpty() ? Master->FindField(QStringLiteral("COD")) : nullptr;
  stagedCausal_ = code ? code->AsString() : QString();
  QList<JournalCausalRow> rows;
  if (!ReadCausalRows(stagedCausal_, &rows)) return false;
  stagedRows_ = std::move(rows);
  return true;
}

// Replaces the grid's rows with those of the causal in COD. The new rows are obtained before the
// table is emptied, so a failed read returns false with the old rows still in place.
bool TWinCAUCON::ReadRows() {
  QList<JournalCausalRow> rows;
  // Read now when the causal shown is not the one staged (a prefill).
  if (stagedRows_ && stagedCausal_ == COD->Value()) rows = std::move(*stagedRows_);
  else if (!ReadCausalRows(COD->Value(), &rows)) return false;
  // Staged rows serve one display only; a later call for the same causal reads again and so sees
  // rows saved in between.
  stagedRows_.reset();
  const bool events = ListaRighi->DisableEvent;
  // Silences the grid's own events while rows are appended by code, as DisabledControls does for
  // the set's display. The inner block ends first, so the controls are released before the events
  // return.
  ListaRighi->DisableEvent = true;
  {
    DisabledControls quiet(CAUCONRIG_MEM);
    CAUCONRIG_MEM.EmptyTable();
    for (const JournalCausalRow& row : rows) {
      CAUCONRIG_MEM.Append();
      CAUCONRIG_MEM.FieldByName(QStringLiteral("KEYCONTO"))->SetAsString(row.account);
      // The description is looked up afresh from the account and cut to the 30 characters DESCONTO
      // can hold.
      CAUCONRIG_MEM.FieldByName(QStringLiteral("DESCONTO"))->SetAsString(GetAccountDescription(row.account).left(30));
      CAUCONRIG_MEM.FieldByName(QStringLiteral("SEGNO"))->SetAsString(row.side);
      CAUCONRIG_MEM.FieldByName(QStringLiteral("NOTE"))->SetAsString(row.label);
      CAUCONRIG_MEM.FieldByName(QStringLiteral("ANNOTAZIONI"))->SetAsString(row.note);
      CAUCONRIG_MEM.Post();
    }
    if (!CAUCONRIG_MEM.IsEmpty()) CAUCONRIG_MEM.First();
  }
  ListaRighi->DisableEvent = events;
  return true;
}

// Collects the whole grid and hands it to the engine under the code in COD. False makes the
// after-write hook abort the save.
bool TWinCAUCON::WriteRows() {
  // A line still being typed is posted first, so that the loop below collects it with the others.
  if (CAUCONRIG_MEM.State() == dsEdit || CAUCONRIG_MEM.State() == dsInsert) CAUCONRIG_MEM.Post();
  QList<JournalCausalRow> rows;
  // Rows are taken in grid order. DESCONTO is left out because ReadRows derives it from the
  // account, and the side is upper-cased here since SEGNOValidate does not change it.
  for (CAUCONRIG_MEM.First(); !CAUCONRIG_MEM.Eof(); CAUCONRIG_MEM.Next())
    rows.append({CAUCONRIG_MEM.FieldByName(QStringLiteral("KEYCONTO"))->AsString().trimmed(),
                 CAUCONRIG_MEM.FieldByName(QStringLiteral("SEGNO"))->AsString().trimmed().toUpper(),
                 CAUCONRIG_MEM.FieldByName(QStringLiteral("NOTE"))->AsString().trimmed(),
                 CAUCONRIG_MEM.FieldByName(QStringLiteral("ANNOTAZIONI"))->AsString().trimmed()});
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = WriteJournalCausalRows(company, COD->Value(), rows);
  if (!r) ShowWindowError(r.Message());
  return r.Ok();
}

bool TWinCAUCON::DeleteRecord() {
  // Taken before the base delete, after which the field may no longer show the deleted causal.
  const QString code = COD->Value();
  if (!TWinTabelle::DeleteRecord()) return false;
  CompanyContext company = CurrentCompanyContext();
  // The rows go only once the causal itself has been deleted; a refused or failed base delete
  // leaves them untouched.
  const Outcome r = DeleteJournalCausalRows(company, code);
  if (!r) ShowWindowError(r.Message());
  return r.Ok();
}

}  // namespace crv
