/*
 * Lets the operator set the year's depreciation of many assets in one in-memory list and then
 * writes it in a single step. LoadList fills TABDATI and keeps the opening totals; each edit in
 * the grid passes the kind check, recomputes its row where needed and refreshes the totals;
 * ConfirmNew compares the totals with the opening ones and writes. The updating_ flag is shared by
 * all of these: while it is set, the grid's handlers ignore changes made by the code itself.
 */
#include "assets/windows/depreciation_update_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/dataset_model.h"
#include "framework/export_file_dialog.h"
#include "framework/grid_print_hook.h"
#include "framework/grid_style.h"
#include "framework/grids/grid_columns.h"
#include "framework/grids/mdb_grid.h"
#include "framework/lists/win_formsel.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "framework/window_base.h"
#include "ledger/windows/maintenance_frame.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// The names must match the fields made by DefineDepreciationList. The order matters too: the
// grid's HelpOnLine texts go by position, and TIPO has to stay third to keep its own.
const std::vector<ShownGridColumn> kColumns = {
    {"COD", "Cod.", "A", true},         {"DES", "Cespite", "A", true},
    {"TIPO", "T", "A", false},          {"CALCDES", "Descrizione", "A", true},
    {"CALCPERC", "% Amm.", "#,2", false}, {"CALCAMM", "Quota amm.to", "#,2", false},
    {"PERCDED", "% Ded.", "#,2", false},  {"CALCNOAMM", "Quota non deducib.", "#,2", false},
    {"CODCAT", "Cat", "A", true},
};

// Holds the flag that keeps the change handlers quiet while the window
// writes the list itself.
class Updating {
 public:
  // The earlier value is restored rather than false, so scopes can nest: an inner one that ends
  // inside an outer one puts back true and the handlers stay quiet until the outer one ends.
  explicit Updating(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~Updating() { flag_ = saved_; }

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace

TWinPROSPAMM::TWinPROSPAMM(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinPROSPAMM");
  setWindowTitle(QStringLiteral("Aggiornamento automatico schede ammortamenti"));
  ProcedureNo = kProcedure;
  Config->DisableConfOK = true;
  SetKeyCaption(11, QStringLiteral("Auto Calc"), QStringLiteral("Imposta tipo ammortamento per tutti i cespiti"));

  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  RegisterFormRows r(this, area);
  ANNO = r.Shown("ANNO_", QStringLiteral("Esercizio"), 4);
  AMMANT = r.Number("AMMANT_", QStringLiteral("Amm.ti anticipati"), 2, 14);
  AMMORD = r.Number("AMMORD_", QStringLiteral("Amm.ti ordinari + altri"), 2, 14);
  NOAMM = r.Number("NOAMM_", QStringLiteral("Amm.ti indeducibili"), 2, 14);
  for (TMEditNum* total : {AMMANT, AMMORD, NOAMM}) {
    total->SetReadOnlyStyle();
    total->NotEnableVar = true;
    total->setFocusPolicy(Qt::NoFocus);
  }
  r.Row();
  auto* bar = new QWidget(area);
  auto* buttons = new QHBoxLayout(bar);
  buttons->setContentsMargins(0, 0, 0, 0);
  BPRINT = new QPushButton(QStringLiteral("Stampa"), bar);
  BPRINT->setObjectName("BPRINT");
  BEXPORT = new QPushButton(QStringLiteral("Esporta su file .."), bar);
  BEXPORT->setObjectName("BEXPORT");
  for (QPushButton* b : {BPRINT, BEXPORT}) {
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  r.Layout()->addWidget(bar);
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });

  DefineDepreciationList(TABDATI);
  Lista = new TMDBGrid(area, Config);
  Lista->setObjectName("TABDATI");
  // The grid neither loads nor stores: LoadDepreciationList fills the dataset and
  // WriteDepreciationUpdate saves it. Rows cannot be added or removed, only changed.
  Lista->NotReadTable = true;
  Lista->NotWriteTable = true;
  Lista->DisableInsert = true;
  Lista->DisableDelete = true;
  ShowGridColumns(*Lista, TABDATI, kColumns);
  Lista->HelpOnLine = {QString(), QString(),
                       QStringLiteral("Tipo: 1 ordinario, 2 ord.+anticipato, 3 ridotto, 4 manuale, 5 residuo, 7 solo "
                                      "inc.to fondo")};
  StyleGrid(Lista);
  r.Layout()->addWidget(Lista, 1);

  Lista->onFieldValidate = [this](TField* field, bool& abort) {
    // Only a kind typed by the operator is checked; an empty refusal text means it is allowed for
    // the year.
    if (updating_ || field->FieldName() != QLatin1String("TIPO")) return;
    const QString refusal = DepreciationKindRefusal(year_, field->AsString());
    if (refusal.isEmpty()) return;
    ShowErrorBox(refusal);
    abort = true;
  };
  Lista->onFieldChange = [this](TField* field) {
    if (updating_) return;
    const QString name = field->FieldName();
    if (name == QLatin1String("TIPO")) TABDATITIPOChange();
    else if (name == QLatin1String("CALCPERC")) TABDATICALCPERCChange();
    else if (name == QLatin1String("CALCAMM")) TABDATICALCAMMChange();
    else if (name == QLatin1String("CALCNOAMM")) TABDATICALCNOAMMChange();
  };
  ChooseAutoKind = [] {
    return SelectFromTextList(QStringLiteral("Imposta tipo ammortamento ..."),
                              QStringLiteral("[1] - Ordinario,[2] - Ordinario+Anticipato,[3] - Ridotto"));
  };
  Config->FocusNEW = Lista;
  resize(1000, 640);
}

void TWinPROSPAMM::InitDisplay() {
  TWinNormal::InitDisplay();
  LoadList();
  // F11 is enabled even if the list could not be loaded; PRESS_F11Click tests loaded_ and the
  // empty list itself.
  SetKeyButton(11, true);
  SaveKeyState();
  UpdateKeyPanel();
}

bool TWinPROSPAMM::LoadList() {
  // The parameters come first because the context built next takes its own copy of RecParacon.
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  CompanyContext company = CurrentCompanyContext();
  year_ = company.FiscalYear();
  ANNO->SetValue(QString::number(year_));
  Updating quiet(updating_);
  const bool events = Lista->DisableEvent;
  Lista->DisableEvent = true;
  const Outcome r = LoadDepreciationList(company, year_, TABDATI);
  TABDATI.First();
  Lista->DisableEvent = events;
  loaded_ = true;
  ShowTotals();
  // The baseline for ConfirmNew, taken after the list is filled and before the operator can touch
  // it.
  startTotals_ = ListTotals(company, TABDATI);
  Config->StoreOriginalValues();
  if (!r) ShowErrorBox(r.Message());
  return bool(r);
}

void TWinPROSPAMM::ShowTotals() {
  CompanyContext company = CurrentCompanyContext();
  const DepreciationTotals t = ListTotals(company, TABDATI);
  AMMANT->SetValue(t.AMMANT);
  AMMORD->SetValue(t.AMMORD);
  NOAMM->SetValue(t.NOAMM);
}

void TWinPROSPAMM::TABDATITIPOChange() {
  CompanyContext company = CurrentCompanyContext();
  {
    // Computing the row writes other fields of it, which would call the change handlers again. For
    // a kind changed from 1 to 3, a rewritten CALCPERC then returns early in onFieldChange instead
    // of starting ComputeListRowForRate, and the totals are refreshed once, after the scope.
    Updating quiet(updating_);
    ComputeListRowForKind(company, year_, TABDATI);
  }
  ShowTotals();
}

void TWinPROSPAMM::TABDATICALCPERCChange() {
  CompanyContext company = CurrentCompanyContext();
  {
    Updating quiet(updating_);
    ComputeListRowForRate(company, year_, TABDATI);
  }
  ShowTotals();
}

// An amount typed by hand is kept as it is: no row calculation runs, only the totals follow.
void TWinPROSPAMM::TABDATICALCAMMChange() { ShowTotals(); }
void TWinPROSPAMM::TABDATICALCNOAMMChange() { ShowTotals(); }

void TWinPROSPAMM::PRESS_F11Click() {
  TWinNormal::PRESS_F11Click();
  if (!loaded_ || TABDATI.IsEmpty()) return;
  const int kind = ChooseAutoKind ? ChooseAutoKind() : 0;
  if (kind < 1 || kind > 3) return;
  // One check serves the whole list, since the refusal depends on the year and the kind alone. The
  // loop below runs with updating_ set, so the grid's own validation does not repeat it.
  if (const QString refusal = DepreciationKindRefusal(year_, QString::number(kind)); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return;
  }
  CompanyContext company = CurrentCompanyContext();
  {
    Updating quiet(updating_);
    // A row still being edited is posted before the cursor moves; the bookmark then brings the
    // operator back to it after the loop.
    if (TABDATI.State() == dsEdit || TABDATI.State() == dsInsert) TABDATI.Post();
    const TBookmark at = TABDATI.GetBookmark();
    for (TABDATI.First(); !TABDATI.Eof(); TABDATI.Next()) {
      TABDATI.Edit();
      TABDATI.FieldByName(F("TIPO"))->SetAsString(QString::number(kind));
      TABDATI.Post();
      ComputeListRowForKind(company, year_, TABDATI);
    }
    TABDATI.GotoBookmark(at);
  }
  ShowTotals();
}

bool TWinPROSPAMM::ConfirmNew() {
  // The value still in the editor and the open row must reach TABDATI first, or the totals
  // compared and the rows written would miss the last change.
  if (!CommitCurrentField()) return false;
  if (TABDATI.State() == dsEdit || TABDATI.State() == dsInsert) TABDATI.Post();
  CompanyContext company = CurrentCompanyContext();
  // Nothing to write while no total moved.
  if (ListTotals(company, TABDATI) == startTotals_) return false;
  if (!AskConfirmation(QStringLiteral("Conferma dati inseriti ed esegui aggiornamento schede"))) return false;
  ProgressOpen(QStringLiteral("Cancella precedenti impostazioni"), 1);
  const Outcome r = WriteDepreciationUpdate(company, year_, TABDATI, ProgressWindowSteps());
  // Closed before the outcome is tested, so the progress window goes away on failure too.
  ProgressClose();
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  ShowErrorBox(QStringLiteral("Aggiornamento ammortamenti cespiti ") + QString::number(year_) +
                   QStringLiteral(" eseguito correttamente"),
               1);
  // The window has done its work: it closes once the confirmation is over.
  Config->DisableConfCANCEL = true;
  // The close is queued and runs once control is back in the event loop, not while this method is
  // still active. With this as context object, the call is dropped if the window is destroyed
  // first.
  QTimer::singleShot(0, this, [this] { RequestClose(); });
  return false;
}

void TWinPROSPAMM::BPRINTClick() {
  if (!loaded_) return;
  PrintGridReport(*Lista, QStringLiteral("Prospetto ammortamenti\resercizio fiscale ") + QString::number(year_));
}

void TWinPROSPAMM::BEXPORTClick() {
  if (!loaded_) return;
  ExportGridToFile(TABDATI, ChooseExportFile);
}

}  // namespace crv
