/*
 * Lists the register counters of a year and lets the operator correct one row at a time. Refresh
 * loads the rows into Query, which feeds the grid, and sets the list and the F4 key according to
 * whether there are any. ListaPressF4 opens the edit dialog on Query's current row, passes the
 * typed values to UpdateRegisterCounter and reloads the list when something was written. The
 * dialog itself writes nothing: it copies the row into its fields and leaves them to be read after
 * it closes.
 */
#include "yearend/windows/register_counters_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/grid_columns.h"
#include "framework/grids/mdb_grid.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "ledger/windows/register_form_rows.h"
#include "yearend/engine/register_counters.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// TIPOREG is not among the columns, though the rows carry it and both Fill and ListaPressF4 read
// it; the grid shows REGISTRO in its place.
const std::vector<ShownGridColumn> kColumns = {
    {"CODATT", "CodAtt", "A", true},
    {"REGISTRO", "Registro", "A", true},
    {"SEZ", "Sez", "A", true},
    {"NRPROT", "NrProt.", "#", true},
    {"DATULTREG", "Ultima reg. il ...", "D", true},
    {"STPNRPAG", "Ult. pag. boll.", "#", true},
    {"STPDATREG", "Data ult. reg. stamp.", "D", true},
    {"STPNRDOC", "Nr. ult. prot. stamp.", "#", true},
    {"STPSERIE", "Serie", "A", true},
};

}  // namespace

TWinPROGSEZEDIT::TWinPROGSEZEDIT(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinPROGSEZEDIT");
  setWindowTitle(QStringLiteral("Modifica contatori NrProt progressivi e pagine registri"));
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  RegisterFormRows r(this, area);
  ANNO = r.Shown("ANNO_", QStringLiteral("Anno"), 4);
  SELCODATT = r.Shown("SELCODATT_", QStringLiteral("Attività"), 5);
  TIPOREG = r.Shown("TIPOREG_", QStringLiteral("Registro"), 20);
  SEZIONALE = r.Shown("SEZIONALE_", QStringLiteral("Sezionale"), 1);
  r.Row();
  r.Heading(QStringLiteral("Progressivi documenti"));
  LAB_DOC1 = new QLabel(QStringLiteral("Nr. prot."), area);
  r.Add(LAB_DOC1);
  NRPROT = r.Digits("NRPROT_", QString(), 6);
  NRPROT->HelpOnLine = QStringLiteral("Numero ultimo documento");
  DATULTREG = r.Date("DATULTREG_", QStringLiteral("Data ult. registr."));
  r.Row();
  r.Heading(QStringLiteral("Progressivi stampa registri bollati"));
  LAB_DOC2 = new QLabel(QStringLiteral("Nr. prot."), area);
  r.Add(LAB_DOC2);
  STPNRDOC = r.Digits("STPNRDOC_", QString(), 6);
  STPDATREG = r.Date("STPDATREG_", QStringLiteral("Data ult. registr."));
  STPNRPAG = r.Digits("STPNRPAG_", QStringLiteral("Ult. pagina"), 6);
  r.Stretch();
  // These four say which counter is being edited. They stay read-only even in an editable dialog,
  // because ListaPressF4 takes the key from the list and not from here.
  for (TMEditStr* shown : {ANNO, SELCODATT, TIPOREG, SEZIONALE}) shown->setReadOnly(true);
  Config->FocusVAR = NRPROT;
  resize(780, 300);
}

// The fields keep their values after the dialog closes, and ListaPressF4 relies on this to build
// its CounterEdit. The status goes back to sfNORMAL whichever way the dialog was closed.
bool TWinPROGSEZEDIT::Execute(TMemDataSet& list, const QString& year, bool editable) {
  Fill(list, year, editable);
  const bool ok = ShowModal() == mrOk;
  SetStatus(sfNORMAL);
  return ok;
}

void TWinPROGSEZEDIT::Fill(TMemDataSet& list, const QString& year, bool editable) {
  // Preparation and first display are run here if they have not been yet, so the values below are
  // set on a form that is ready, also when Fill is called without Execute.
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  const QString kind = list.FieldByName(F("TIPOREG"))->AsString();
  {
    // Loading the row must not set off the change handlers and checks meant for typed input.
    SilentScope silent(Config);
    ANNO->SetValue(year);
    SELCODATT->SetValue(list.FieldByName(F("CODATT"))->AsString());
    TIPOREG->SetValue(list.FieldByName(F("REGISTRO"))->AsString());
    SEZIONALE->SetValue(list.FieldByName(F("SEZ"))->AsString());
    NRPROT->SetValue(QString::number(list.FieldByName(F("NRPROT"))->AsInteger()));
    DATULTREG->SetValue(list.FieldByName(F("DATULTREG"))->AsDate());
    STPNRDOC->SetValue(QString::number(list.FieldByName(F("STPNRDOC"))->AsInteger()));
    STPDATREG->SetValue(list.FieldByName(F("STPDATREG"))->AsDate());
    STPNRPAG->SetValue(QString::number(list.FieldByName(F("STPNRPAG"))->AsInteger()));
  }
  // TIPOREG '1' counts protocol numbers, any other kind document numbers; both labels follow the
  // same choice.
  const QString label = kind == QLatin1String("1") ? QStringLiteral("Nr. prot.") : QStringLiteral("Nr. doc.");
  LAB_DOC1->setText(label);
  LAB_DOC2->setText(label);
  SetStatus(editable ? sfVAR : sfVIEW);
  if (editable) Config->SetControlsVarMode();
  // Comes last, so that the values just loaded are the ones later edits are compared with.
  Config->StoreOriginalValues();
}

TWinPROGSEZ::TWinPROGSEZ(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinPROGSEZ");
  setWindowTitle(QStringLiteral("Gestione contatori"));
  ProcedureNo = kProcedure;
  Config->DisableConfOK = true;
  SetKeyCaption(4, QStringLiteral(" Modifica"), QStringLiteral("Modifica rigo"));
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  RegisterFormRows r(this, area, 8);
  r.Add(new QLabel(QStringLiteral("Consulta / modifica contatori Nr. prot. e pagine registri relativi all'anno ..."),
                   area));
  ANNO = r.Digits("ANNO_", QString(), 4);
  ANNO->Required = true;
  ANNO->HelpOnLine = QStringLiteral("Anno di registrazione dei documenti da analizzare");
  r.Add(new QLabel(QStringLiteral("[ F4 ]  Modifica rigo"), area));
  r.Row();
  // Query needs its fields before the grid is built on it.
  DefineCounterList(Query);
  Lista = NewListGrid(area, Config, "Lista", Query, kColumns);
  r.Layout()->addWidget(Lista, 1);
  Lista->onPressF4 = [this](TMDBGrid*, TField*) { ListaPressF4(); };
  ANNO->OnValid = [this](QObject*, bool& abort) { ANNOValid(abort); };
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ANNOChangeValue(); };
  // The default opens the real dialog in editable form. A replacement can set the dialog's fields
  // itself and return true, and ListaPressF4 then goes on as after an OK.
  EditRow = [this](TMemDataSet& list, const QString& year, TWinPROGSEZEDIT& dialog) {
    return dialog.Execute(list, year, true);
  };
  Config->FocusNEW = ANNO;
  resize(900, 520);
}

// The year is set silently, so ANNOChangeValue does not run and the list is read once, by the
// explicit Refresh. The key state is saved again at the end because OfferPrintOnly comes after the
// save made inside Refresh.
void TWinPROGSEZ::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  {
    SilentScope silent(Config);
    ANNO->SetValue(QString::number(RecParacon.ANNOFISCALE));
  }
  Refresh();
  OfferPrintOnly(*this);
  SaveKeyState();
  UpdateKeyPanel();
}

// Called at opening, on a change of year, on confirmation and after a written edit. The previous
// DisableEvent value is put back rather than false, so a caller that had already disabled the
// events finds them as it left them.
bool TWinPROGSEZ::Refresh() {
  CompanyContext company = CurrentCompanyContext();
  // The list is the window's own: no row checks while it is read.
  const bool events = Lista->DisableEvent;
  Lista->DisableEvent = true;
  const Outcome r = LoadRegisterCounters(company, ANNO->Value().trimmed(), Query);
  Lista->DisableEvent = events;
  if (!r) ShowErrorBox(r.Message());
  const bool filled = !Query.IsEmpty();
  Lista->setVisible(filled);
  // With no rows the list is hidden and key 4 switched off together, then the key state is saved
  // and the panel redrawn to match.
  SetKeyButton(4, filled);
  SaveKeyState();
  UpdateKeyPanel();
  // The empty table message appears only if the reading succeeded; after a failure the operator
  // has already had the error.
  if (!filled && r) ShowErrorBox(QStringLiteral("Tabella progressivi vuota"));
  return filled;
}

void TWinPROGSEZ::ANNOValid(bool& abort) {
  // Years before the fiscal year are refused, and text that is not a number counts as 0. With a
  // fiscal year of 2024, 2023 is refused and 2024 accepted.
  if (ANNO->Value().trimmed().toInt() >= RecParacon.ANNOFISCALE) return;
  ShowErrorBox(QStringLiteral("Anno inferiore all'esercizio fiscale corrente ..."));
  abort = true;
}

void TWinPROGSEZ::ANNOChangeValue() { Refresh(); }

// Confirming only reads the list again. It returns false because there is no record to save.
bool TWinPROGSEZ::ConfirmNew() {
  if (!CommitCurrentField()) return false;
  Refresh();
  return false;
}

void TWinPROGSEZ::ListaPressF4() {
  // The key panel can call this wherever the focus is, so the check for a current row has to be
  // made here.
  if (Query.IsEmpty()) return;
  // The key is copied before the dialog opens, because Refresh later refills Query and its current
  // row is then no longer the edited one. Activity, kind and section identify a row within the
  // year.
  const QString activity = Query.FieldByName(F("CODATT"))->AsString();
  const QString kind = Query.FieldByName(F("TIPOREG"))->AsString();
  const QString section = Query.FieldByName(F("SEZ"))->AsString();
  const QString year = ANNO->Value().trimmed();
  TWinPROGSEZEDIT dialog(this);
  if (!EditRow || !EditRow(Query, year, dialog)) return;
  CounterEdit edit;
  edit.NRPROT = dialog.NRPROT->Value();
  edit.STPNRPAG = dialog.STPNRPAG->Value();
  edit.STPNRDOC = dialog.STPNRDOC->Value();
  edit.DATULTREG = dialog.DATULTREG->Date();
  edit.STPDATREG = dialog.STPDATREG->Date();
  CompanyContext company = CurrentCompanyContext();
  bool written = false;
  if (const Outcome r = UpdateRegisterCounter(company, activity, kind, section, year, edit, &written); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  // Nothing was written, so the list on screen still holds and keeps its position.
  if (!written) return;
  Refresh();
  // Back on the row that was changed.
  for (Query.First(); !Query.Eof(); Query.Next())
    if (Query.FieldByName(F("CODATT"))->AsString() == activity && Query.FieldByName(F("TIPOREG"))->AsString() == kind &&
        Query.FieldByName(F("SEZ"))->AsString() == section)
      return;
  // Reached when the reloaded list no longer has the edited key; the cursor would otherwise be
  // left past the last row.
  Query.First();
}

bool TWinPROGSEZ::PrintRecord() {
  PrintGridReport(*Lista, QStringLiteral("Distinta progressivi contatori\rAnno: ") + ANNO->Value().trimmed());
  return true;
}

}  // namespace crv
