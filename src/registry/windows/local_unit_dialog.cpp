/*
 * Builds and runs the modal form on which one local unit of a subject is edited, with its
 * activities and licences in two grids. Edit calls Prepare, which loads the unit into the
 * in-memory datasets and from there into the controls; confirming leads to Save, which goes the
 * other way, from controls to datasets to one LocalUnit for the engine. The member saved_ carries
 * the result of Save back to Edit's caller. The registry context is fetched anew by each step, and
 * each has its own answer when there is none. Delete is static and works without a dialog
 * instance.
 */
#include "registry/windows/local_unit_dialog.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "registry/engine/local_units.h"
#include "registry/windows/current_registry.h"
#include "registry/engine/subject_store.h"
#include "registry/windows/registry_form.h"

namespace crv {

TWinDLGANALOC::TWinDLGANALOC(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDLGANALOC");
  setWindowTitle(QStringLiteral(" Gestione dati unità locale"));
  Config->DisableConfOK = true;
  BOK->setText(QStringLiteral("ok"));
  // The datasets get their columns here, before the fields and grids below are bound to them.
  // Without a context they stay unshaped, and Prepare then refuses to go on.
  if (std::optional<RegistryContext> context = CurrentRegistryContext()) {
    ShapeLikeTable(Unit, context->Registry(), kLocalUnitsTable);
    ShapeLikeTable(Activities, context->Registry(), kActivitiesTable,
                   {"ATT2007", "DESATT", "ATT2004", "ATT2002", "ATTDATINI", "ATTDATEND"});
    ShapeLikeTable(Licences, context->Registry(), kLicencesTable, {"DATAINI", "DATAEND", "NUMERO", "DES"});
    SetTitles(Activities, {"Attività 2007", "Descrizione attività", "Cod. 2004", "Cod. 2002", "Inizio", "Fine"});
    SetTitles(Licences, {"Dal", "Al", "Numero", "Descrizione"});
  }
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  FieldRows r(this, area);
  r.Bind(&Unit);
  IKANA = r.Text("IKANA", QStringLiteral("cod.ana"), 6);
  // Prepare puts even a new unit into sfVAR, so this setting and the missing focus keep the
  // operator off both keys: IKANA comes from the caller, COD from the caller or from a save.
  IKANA->NotEnableVar = true;
  IKANA->setFocusPolicy(Qt::NoFocus);
  IKANA_DES = r.Shown("IKANA_DES", QString(), 40);
  IKANA_DES->setToolTip(QStringLiteral("Descrizione ditta corrente"));
  r.Row();
  COD = r.Text("COD", QStringLiteral("Cod."), 4);
  COD->NotEnableVar = true;
  COD->setFocusPolicy(Qt::NoFocus);
  DES = r.Upper("DES", QStringLiteral("Descrizione unità locale"), 40);
  r.Choice("TIPOSEDE", QStringLiteral("Tipo sede"),
           {QStringLiteral("0. .."), QStringLiteral("1. Sede secondaria"), QStringLiteral("2. Filiale"),
            QStringLiteral("3. Succursale"), QStringLiteral("4. Magazzino"), QStringLiteral("5. Stabilimento"),
            QStringLiteral("6. Ufficio"), QStringLiteral("7. Negozio"), QStringLiteral("8. Deposito"),
            QStringLiteral("9. Laboratorio"), QStringLiteral("A. Altri")});
  r.Heading(QStringLiteral(" Indirizzo"));
  // TownLine returns its controls as a tuple; the one at index 3 is kept so that it can be made
  // required, which Save checks before it writes anything.
  LEGPR = std::get<3>(r.TownLine(QStringLiteral("LEG"), AddressEntry::TownLookedUp));
  LEGPR->Required = true;
  r.Row();
  r.StreetLine(QStringLiteral("LEG"));
  r.Date("LEGDATVAR", QStringLiteral("data variaz."));
  r.Row();
  r.Flag("SCRCONOK", QStringLiteral("Scritture contabili"),
         QStringLiteral("Barrare [X] se le scritture contabili sono tenute anche in parte presso l'unità locale"));
  r.Date("DATAOPEN", QStringLiteral("dal .."));
  r.Date("DATACLOSE", QStringLiteral("al .."));
  r.Flag("SEDEEST", QStringLiteral("Estera"), QStringLiteral("Barrare [X] se filiale estera"));
  r.Flag("NOCDC", QStringLiteral("No CCIAA"),
         QStringLiteral("Barrare [X] se non dovuti i contributi annuali iscrizione camera di commercio"));
  r.Row();
  r.Upper("REGIMPCITTA", QStringLiteral("Camera di commercio di .. (unità locale)"), 37, 30);
  r.Upper("REANUM", QStringLiteral("R.E.A. num."), 16);
  r.Date("READATA", QStringLiteral("data rilascio"));
  r.Row();
  r.Text("TEL", QStringLiteral("Telefono"), 13);
  r.Text("FAX", QStringLiteral("Fax"), 13);
  r.Row();
  r.Upper("ANNOTAZIONI", QStringLiteral("Annotazioni"), 83, 60);

  auto* tabs = new QTabWidget(LayoutArea());
  tabs->setObjectName("PAGINE");
  box->addWidget(tabs, 1);
  auto grid = [&](const QString& caption, const char* name, TMemDataSet* rows) {
    auto* page = new QWidget(tabs);
    tabs->addTab(page, caption);
    auto* l = new QVBoxLayout(page);
    auto* g = new TMDBGrid(page, Config);
    g->setObjectName(name);
    // The rows of both grids live in memory only: Prepare fills them and Save collects them, so
    // closing without a save stores none of them.
    g->NotReadTable = true;
    g->NotWriteTable = true;
    g->SetDataSet(rows);
    StyleGrid(g);
    l->addWidget(g);
    return g;
  };
  GRID_ANAATT = grid(QStringLiteral("Attività esercitate"), "GRID_ANAATT", &Activities);
  GRID_ANALICENZE = grid(QStringLiteral("Licenze"), "GRID_ANALICENZE", &Licences);
  Config->FocusNEW = DES;
  Config->FocusVAR = DES;
  Config->OnChangeData = [this](QObject*) { BOK->setEnabled(Config->HasChanges()); };
  resize(1060, 600);
}

// Makes the window ready for editing without showing it. An empty unit code skips the load and
// starts from an empty LocalUnit. Without a registry context it returns false silently; a failed
// load is told to the operator.
bool TWinDLGANALOC::Prepare(const QString& subject, const QString& subjectName, const QString& unit) {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  if (!context) return false;
  // Both flags guard steps wanted once per window, so Prepare can be called again on the same
  // dialog.
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  // The form goes back to viewing before the load and reaches sfVAR only after the fill, so a
  // failed load does not leave it open for editing.
  SetStatus(sfNORMAL);
  Config->SetControlsViewMode();
  saved_ = false;
  LocalUnit data;
  if (!unit.isEmpty()) {
    const Outcome r = LoadLocalUnit(context->Registry(), subject, unit, &data);
    if (!r) {
      ShowErrorBox(r.Message());
      return false;
    }
  }
  // The keys are set after the load, so a new unit has them too: subject 000012 with no unit code
  // gives IKANA 000012 and an empty COD.
  data.unit.insert("IKANA", subject);
  data.unit.insert("COD", unit);
  {
    // The datasets must be filled before ReadControls copies them to the fields. The subject's
    // name comes from the caller and is therefore set by hand.
    SilentScope silent(Config);
    FillSingleRow(Unit, data.unit);
    FillRows(Activities, data.activities);
    FillRows(Licences, data.licences);
    ReadControls(nullptr);
    IKANA_DES->SetValue(subjectName);
  }
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  // The baseline is taken after the fill, so later changes are measured against the loaded values.
  // A new unit also starts as unchanged, with OK off.
  Config->StoreOriginalValues();
  Config->SetNrChangeNormal(0);
  Config->SetIsChangeData(false);
  BOK->setEnabled(false);
  return true;
}

bool TWinDLGANALOC::Edit(const QString& subject, const QString& subjectName, const QString& unit) {
  if (!Prepare(subject, subjectName, unit)) return false;
  FocusWhenShown({DES});
  ShowModal();
  // The modal result is not used: saved_ is true only when Save reached its end.
  return saved_;
}

bool TWinDLGANALOC::Save() {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  // The field being typed in is committed first, so that its value takes part in the check of the
  // required fields.
  if (!context || !CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  LocalUnit data;
  try {
    if (Unit.IsEmpty()) Unit.Append(); else Unit.Edit();
    // The result is tested only after Post, so a refused control does not leave the row in edit
    // state.
    const bool written = WriteControls(nullptr);
    Unit.Post();
    if (!written) return false;
    // A grid may still be in the middle of a row; posting it first brings that row into AllRows.
    for (TMemDataSet* ds : {&Activities, &Licences})
      if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
    data.unit = CurrentRow(Unit);
    data.activities = AllRows(Activities);
    data.licences = AllRows(Licences);
  } catch (const std::exception&) {
    ShowErrorBox(QString::fromUtf8(kSaveFailedMessage));
    return false;
  }
  QString code;
  // Unit, activities and licences go to the engine in one call, which gives back the unit's code.
  // On failure the form keeps its input and its change state.
  const Outcome r = SaveLocalUnit(*context, data, &code);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  {
    SilentScope silent(Config);
    // Shows the code of the saved unit, where Edit's caller finds it.
    COD->SetValue(code);
  }
  ShowErrorBox(QStringLiteral("Dati della scheda corrente aggiornati con successo"), 1);
  Config->StoreOriginalValues();
  Config->SetNrChangeNormal(0);
  Config->SetIsChangeData(false);
  saved_ = true;
  return true;
}

bool TWinDLGANALOC::ConfirmVar() { return Save(); }
bool TWinDLGANALOC::ConfirmNew() { return Save(); }

bool TWinDLGANALOC::Delete(const QString& subject, const QString& unit) {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  // A missing context becomes an Outcome as well, so one message box serves both kinds of failure.
  const Outcome r = context ? DeleteLocalUnit(*context, subject, unit)
                            : Outcome::Failure(QStringLiteral("Non è stato possibile cancellare l'unità locale"));
  ShowErrorBox(r ? QStringLiteral("L'unità locale è stata cancellata") : r.Message(), r ? 1 : 0);
  return r.Ok();
}

}  // namespace crv
