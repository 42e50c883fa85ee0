/*
 * Shows the sub-accounts of a company for one fiscal year with their tax reclassification codes,
 * lets the operator edit them, and runs a tax simulation on the result. LoadDetails fills Dettagli
 * and details_ and then starts ComputeSimulation unless run_.computed says the last run still
 * holds; whatever changes the input clears that flag first. ANNOChangeValue derives year_, saved_
 * and the allowances that the switches, the load and the run depend on, so it must come before
 * them. settingOptions_ marks the moments when the window itself sets controls, which keeps their
 * handlers from asking, reloading or recursing.
 */
#include "analysis/windows/fiscal_reclassification_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/engine/tax_package_save.h"
#include "analysis/windows/analysis_grids.h"
#include "analysis/windows/analysis_panels.h"
#include "analysis/windows/analysis_services.h"
#include "analysis/windows/reclassification_copy_dialog.h"
#include "analysis/windows/year_end_forecast_window.h"
#include "books/company_context.h"
#include "books/company_values.h"
#include "books/flag_values.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "common/program_identity.h"
#include "framework/outcome_box.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "framework/form_placement.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/overview_mode.h"
#include "books/version_numbers.h"
#include "framework/grid_style.h"
#include "ledger/engine/reclassification_codes.h"

namespace crv {
namespace {

// The name is plain Latin-1, but the caption is decoded as UTF-8 because one of them contains an
// accented letter ("Società di comodo"). The tab widget owns the page, so callers keep a plain
// pointer and never delete it.
QWidget* Page(QTabWidget* tabs, const char* name, const char* caption) {
  auto* page = new QWidget(tabs);
  page->setObjectName(QString::fromLatin1(name));
  tabs->addTab(page, QString::fromUtf8(caption));
  return page;
}

}  // namespace

TWinDlgRicaFisc::TWinDlgRicaFisc(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgRicaFisc");
  setWindowTitle(QStringLiteral(" Riclassificazione fiscale"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  // The confirm button is relabelled because here it picks an account: BOKClick hands the current
  // row's code back in ChosenCode.
  BOK->setText(QStringLiteral("Selez."));
  DefineResultSets();
  BuildForm();
  SetCellLooks();
  resize(1001, 575);
  PlaceFormOnMonitor(this, 0, 1);
}

TWinDlgRicaFisc::~TWinDlgRicaFisc() = default;

void TWinDlgRicaFisc::BuildForm() {
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QHBoxLayout;
  ANNO = AddYearField(area, Config, top);
  LAB_INFORICA = new QLabel(QStringLiteral(" [F3] varia riclassificazione sottoconto   [F7] visualizza mastrino "), area);
  LAB_INFORICA->setObjectName("LAB_INFORICA");
  top->addWidget(LAB_INFORICA);
  top->addStretch(1);
  OKLINKFISC = CommandColumn(area, Config, top).Check("OKLINKFISC", QString());
  // The operator cannot tick this box. Execute sets it once a link to the tax package exists, and
  // ComputeSimulation reads it to decide whether to use link_.
  OKLINKFISC->setEnabled(false);
  top->addWidget(new QLabel(QString::fromUtf8("« ok Fiscali"), area));
  box->addLayout(top);

  auto* body = new QHBoxLayout;
  PageControl = new QTabWidget(area);
  PageControl->setObjectName("PageControl");
  body->addWidget(PageControl, 1);
  auto* right = new QVBoxLayout;
  CommandColumn commands(area, Config, right);
  commands.Label(QStringLiteral(" Fiscali "));
  commands.Label(QStringLiteral("visualizza .."));
  BLOAD = commands.Button("BLOAD", QStringLiteral("Lettura dati..."));
  BPRINT = commands.Button("BPRINT", QStringLiteral("stampa"), QStringLiteral("Stampa"));
  BEXPORT = commands.Button("BEXPORT", QStringLiteral("esporta"), QStringLiteral("Esporta su file .."));
  OKSALDO = commands.Check("OKSALDO", QString::fromUtf8("Saldo «» 0"), QStringLiteral("Mostra sottoconti \r\ncon saldo <> 0"));
  // Set before a handler is attached further down, so this initial tick does not start a load
  // while the form is still being built.
  OKSALDO->SetValue(true);
  OKRICA = commands.Check("OKRICA", QStringLiteral("Non riclass."), QStringLiteral("Mostra sottoconti \r\nnon riclassificati"));
  BCOPY = commands.Button("BCOPY", QStringLiteral("copia da altra ditta"));
  BSAVEFISC = commands.Button("BSAVEFISC", QStringLiteral("salva"),
                              QStringLiteral("Salva i dati per collegamento\r\ncon dichiarazione dei redditi ( Fiscali )"));
  BFISC_RED = commands.Button("BFISC_RED", QStringLiteral("redditi"), QStringLiteral("Apri modulo fiscale\r\ngestione redditi"));
  commands.Label(QStringLiteral("includi \r\nsimulazione"));
  OKSIM_MAN = commands.Check("OKSIM_MAN", QStringLiteral("Dati manuali"));
  OKSIM_AMM = commands.Check("OKSIM_AMM", QStringLiteral("Amm.ti"));
  OKSIM_RATEI = commands.Check("OKSIM_RATEI", QStringLiteral("Ratei / risc.ti"));
  BNOTEFISC = commands.Button("BNOTEFISC", QStringLiteral("Apri dati simulaz.."));
  right->addStretch(1);
  body->addLayout(right);
  box->addLayout(body, 1);
  // Printing, exporting and saving need rows to work on. LoadDetails enables the three buttons
  // when a load succeeds with at least one row, and ClearDetails disables them again.
  BPRINT->setEnabled(false);
  BEXPORT->setEnabled(false);
  BSAVEFISC->setEnabled(false);

  PagRica = Page(PageControl, "PagRica", "Riclass. fisc.");
  PagBil = Page(PageControl, "PagBil", "Bil. riclassificato");
  PagRiep = Page(PageControl, "PagRiep", "Prosp. riepilogativo");
  PagRicaPluri = Page(PageControl, "PagRicaPluri", "Costi/ricavi pluriennali");
  PagSimFisc = Page(PageControl, "PagSimFisc", "Simulazione fiscale");
  PagComodo = Page(PageControl, "PagComodo", "Società di comodo");
  PagCapitale = Page(PageControl, "PagCapitale", "Capitale/riserve");
  pagParSet = Page(PageControl, "pagParSet", "Beni strumentali");

  ListaDettagli = NewAnalysisGrid(PagRica, Config, QStringLiteral("ListaDettagli"), &Dettagli, false);
  (new QVBoxLayout(PagRica))->addWidget(ListaDettagli);
  // Lookup for the main code: the value in CODFISC is matched against COD in FISC2007, and the
  // fields in FieldDes go in order to the SyncCol columns, so DES fills CODFISC_DES, ORDCEE fills
  // ORDCEE and DESCEE fills DESCEE. Reordering one list without the other would put descriptions
  // in the wrong columns.
  TMGridLink& link = ListaDettagli->LinkCol1;
  link.ColName = QStringLiteral("CODFISC");
  link.Table = QStringLiteral("FISC2007");
  link.DataBase = QStringLiteral("DATI_TABELLE");
  link.FieldKey = QStringLiteral("COD");
  link.FieldDes = QStringLiteral("DES,ORDCEE,DESCEE");
  // ObjName is only a starting value here; LoadDetails replaces it on both links with the section
  // that fits the company's accounting type.
  link.LibName = QStringLiteral("FISC2007");
  link.ObjName = QStringLiteral("AZIENDE");
  link.SyncCol1 = QStringLiteral("CODFISC_DES");
  link.SyncCol2 = QStringLiteral("ORDCEE");
  link.SyncCol3 = QStringLiteral("DESCEE");
  // The second code looks into the same table as the first but brings back a single description,
  // because a row carries no ORDCEE or DESCEE of its own for the second item.
  TMGridLink& second = ListaDettagli->LinkCol2;
  second.ColName = QStringLiteral("RICAFISCIND");
  second.Table = QStringLiteral("FISC2007");
  second.DataBase = QStringLiteral("DATI_TABELLE");
  second.FieldKey = QStringLiteral("COD");
  second.FieldDes = QStringLiteral("DES");
  second.LibName = QStringLiteral("FISC2007");
  second.ObjName = QStringLiteral("AZIENDE");
  second.SyncCol1 = QStringLiteral("RICAFISCIND_DES");
  ListaDettagli->onRigPost = [this](QObject*, bool&) { ListaDettagliRigPost(); };
  // Handlers below are attached to OKSIMSALDO, OKCOMCESP, OKSIMROL, ROL_ECC and others that this
  // method does not create itself, so the result pages have to be built before that point.
  BuildResultPages();

  connect(BLOAD, &QPushButton::clicked, this, [this] { BLOADClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  connect(BCOPY, &QPushButton::clicked, this, [this] { BCOPYClick(); });
  connect(BSAVEFISC, &QPushButton::clicked, this, [this] { BSAVEFISCClick(); });
  connect(BFISC_RED, &QPushButton::clicked, this, [this] { BFISC_REDClick(); });
  connect(BNOTEFISC, &QPushButton::clicked, this, [this] { BNOTEFISCClick(); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
  // Focused(), not hasFocus(): a typed value arrives as the field is left,
  // when the focus has already moved on.
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ANNOChangeValue(ANNO->Focused()); };

  // Every state a box takes runs its handling, whoever sets it; while the
  // window sets them itself nothing is asked and nothing reloads.
  auto reload = [this] {
    if (settingOptions_) return;
    // Clearing the flag is what makes LoadDetails run the simulation again at its end; without it
    // the grid would be refreshed but the result pages would keep the old figures.
    run_.computed = false;
    LoadDetails();
    FocusCurrentGrid();
  };
  OKSALDO->OnChangeValue = [reload](QObject*, bool, bool) { reload(); };
  OKRICA->OnChangeValue = [reload](QObject*, bool, bool) { reload(); };
  OKSIMSALDO->OnChangeValue = [reload](QObject*, bool, bool) { reload(); };
  OKCOMCESP->OnChangeValue = [reload](QObject*, bool, bool) { reload(); };
  OKSIMROL->OnChangeValue = [this, reload](QObject*, bool, bool on) {
    SetFlagBool(year_, QStringLiteral("OKSIMROL"), QString(), on);
    if (!settingOptions_) Changed = true;
    reload();
  };
  // Builds the handler for a box that switches a figure between manual entry and the value read
  // from the tax package. The returned lambda outlives this method and keeps the flag and question
  // as bare pointers, so callers must pass string literals.
  auto manual = [this, reload](TMCheckBox* box, const char* flag, TMEditNum* field, const char* question) {
    return [=, this](QObject*, bool, bool on) {
      if (!on && !settingOptions_ && !AskConfirmation(QString::fromUtf8(question))) {
        // When the operator refuses, the box is ticked again, which runs this same handler with on
        // = true. That inner call stores the flag and reloads, so the outer one must stop here and
        // not go on to store false.
        box->SetValue(true);
        return;
      }
      if (!settingOptions_) {
        SetFlagBool(year_, QString::fromLatin1(flag), QString(), on);
        Changed = true;
      }
      // The style is updated even while the window sets the box itself, so the field follows the
      // box in both cases; only the question, the stored flag and the reload are held back.
      on ? field->SetEditableStyle() : field->SetReadOnlyStyle();
      reload();
    };
  };
  OKECCROL_MAN->OnChangeValue =
      manual(OKECCROL_MAN, "OKECCROL_MAN", ROL_ECC, "Disattiva modifiche manuali e rileggi eccedenza pregressa Rol da modulo fiscale ?");
  OKINTRIP_MAN->OnChangeValue = manual(
      OKINTRIP_MAN, "OKINTRIP_MAN", INT_RIP,
      "Disattiva modifiche manuali e rileggi interessi passivi non deducibili riportabili da modulo fiscale ?");
  auto manualValue = [this, reload](TMEditNum* field, const char* flag) {
    return [=, this](QObject*, double, double) {
      if (settingOptions_ || !field->Focused()) return;  // only a value the operator typed
      // The typed figure travels through the flag store: ComputeSimulation reads it back from
      // there and not from the field, so it has to be written before the reload.
      SetFlagValue(year_, QString::fromLatin1(flag), QString(), field->Value());
      reload();
    };
  };
  ROL_ECC->OnChangeValue = manualValue(ROL_ECC, "ROL_ECC");
  INT_RIP->OnChangeValue = manualValue(INT_RIP, "INT_RIP");
  // The switches receive the address of settingOptions_ and a function for the year, not copies.
  // The form is built before a year is chosen, so a value captured now would be out of date by the
  // time a handler runs.
  const SimulationWindow window{&settingOptions_, [this] { return year_; }, [this] { Changed = true; }, reload};
  // This switch has no allowance to check, hence the null pointer. The two below point to the
  // allowance members that ANNOChangeValue updates for the chosen year, together with the text
  // that says the entries were already generated.
  HandleSimulationSwitch({OKSIM_MAN, QStringLiteral("OKSIM_MAN"), nullptr, QString()}, window);
  HandleSimulationSwitch({OKSIM_AMM, QStringLiteral("OKSIM_AMM"), &depreciationAllowed_,
                          QString::fromUtf8("Scritture ammortamento già generate")},
                         window);
  HandleSimulationSwitch({OKSIM_RATEI, QStringLiteral("OKSIM_RATEI"), &accrualsAllowed_,
                          QString::fromUtf8("Scritture rilevazione ratei/risconti già generate")},
                         window);
}

// With a flag name, state is only the default: OKSIMROL asked with true ends up true when the year
// has nothing stored and false when false was stored. With an empty name, state is used as it is.
// year_ must already be set, since flags are kept by year.
void TWinDlgRicaFisc::SetOption(TMCheckBox* box, const QString& flag, bool state) {
  box->SetValue(flag.isEmpty() ? state : GetFlagBool(year_, flag, state));
}

// Sets the three simulation switches from saved_, the allowances and the stored flags. It leaves
// settingOptions_ false on return, so a caller that goes on setting controls must raise it again.
void TWinDlgRicaFisc::ReadSwitches() {
  settingOptions_ = true;
  if (saved_) {
    // For saved data the switches are fixed at false, true, true and then disabled, without
    // looking at the stored flags.
    OKSIM_MAN->SetValue(false);
    OKSIM_AMM->SetValue(true);
    OKSIM_RATEI->SetValue(true);
  } else {
    SetOption(OKSIM_MAN, QStringLiteral("OKSIM_MAN"), false);
    // Where the forecast is not allowed the box is simply ticked; where it is allowed the stored
    // flag decides, with unticked as the default. The accruals box follows the same rule.
    OKSIM_AMM->SetValue(!depreciationAllowed_ || GetFlagBool(year_, QStringLiteral("OKSIM_AMM"), false));
    OKSIM_RATEI->SetValue(!accrualsAllowed_ || GetFlagBool(year_, QStringLiteral("OKSIM_RATEI"), false));
  }
  for (TMCheckBox* b : {OKSIM_MAN, OKSIM_AMM, OKSIM_RATEI}) b->setEnabled(!saved_);
  settingOptions_ = false;
}

// Derives the year-dependent state and sets the controls to match. byOperator tells a year typed
// in the field from the call made by Execute, which does its own load afterwards and must not
// trigger a second one here.
void TWinDlgRicaFisc::ANNOChangeValue(bool byOperator) {
  if (settingOptions_) return;
  CompanyContext company = CurrentCompanyContext();
  const int fiscalYear = company.FiscalYear();
  // KeepYearInRange may rewrite the field, which would call this method again; the flag makes that
  // inner call return at once.
  settingOptions_ = true;
  KeepYearInRange(ANNO, fiscalYear);
  settingOptions_ = false;
  year_ = ANNO->Value().trimmed();
  yearValue_ = year_.toInt();
  // Any year other than the current fiscal year counts as saved. With fiscal year 2010 and 2009 in
  // the field, saved_ is true, so both allowances become false, no forecast is shown and BNOTEFISC
  // is disabled.
  saved_ = company.Paracon().OKSAVEFISC || yearValue_ != fiscalYear;
  BNOTEFISC->setEnabled(!saved_);
  const ForecastAllowances allowed = ForecastAllowancesOf(company, year_);
  depreciationAllowed_ = !saved_ && allowed.depreciation;
  accrualsAllowed_ = !saved_ && allowed.accruals;
  if (!saved_) ShowYearEndForecast(company, year_);
  ReadSwitches();
  // Raised again because ReadSwitches has just lowered it, and the boxes set below would otherwise
  // each start a reload.
  settingOptions_ = true;
  // The interest limit options exist from 2008 on: for 2007 the three boxes are disabled and
  // cleared, for 2008 they are enabled and take their stored flags, with only OKSIMROL ticked by
  // default.
  const bool limit = yearValue_ >= 2008;
  for (TMCheckBox* b : {OKSIMROL, OKECCROL_MAN, OKINTRIP_MAN}) b->setEnabled(limit);
  if (limit) {
    SetOption(OKSIMROL, QStringLiteral("OKSIMROL"), true);
    SetOption(OKECCROL_MAN, QStringLiteral("OKECCROL_MAN"), false);
    SetOption(OKINTRIP_MAN, QStringLiteral("OKINTRIP_MAN"), false);
  } else {
    for (TMCheckBox* b : {OKSIMROL, OKECCROL_MAN, OKINTRIP_MAN}) b->SetValue(false);
  }
  OKECCROL_MAN->Value() ? ROL_ECC->SetEditableStyle() : ROL_ECC->SetReadOnlyStyle();
  OKINTRIP_MAN->Value() ? INT_RIP->SetEditableStyle() : INT_RIP->SetReadOnlyStyle();
  settingOptions_ = false;
  if (byOperator && Config->EditMode()) {
    run_.computed = false;
    LoadDetails();
  }
}

// Empties the grid and details_ together and marks the simulation as out of date, so that the
// displayed rows, the list used for the checks before saving and the computed results are dropped
// at the same time.
void TWinDlgRicaFisc::ClearDetails() {
  Dettagli.EmptyTable();
  details_.clear();
  loaded_ = false;
  run_.computed = false;
  for (QPushButton* b : {BPRINT, BEXPORT, BSAVEFISC}) b->setEnabled(false);
}

// Reads the rows for year_ and the two filter boxes, fills the grid and then computes if needed.
// loaded_ is false during the whole fill, so ListaDettagliRigPost cannot write the rows back to
// the database as they are posted.
void TWinDlgRicaFisc::LoadDetails() {
  if (loaded_) ClearDetails();
  ListaDettagli->DisableEvent = true;
  Dettagli.DisableControls();
  CompanyContext company = CurrentCompanyContext();
  FiscalDetailFilter filter;
  filter.nonZeroBalance = OKSALDO->Value();
  filter.onlyUnclassified = OKRICA->Value();
  const Outcome r = LoadFiscalDetails(company.Connection(), {year_, saved_}, filter, run_.items, &details_);
  for (const FiscalDetailRow& d : details_) {
    Dettagli.Append();
    if (d.separator) {
      // A separator carries only this mark. ListaDettagliRigPost tests for it, because such a row
      // has no account to store.
      SetText(Dettagli, "TIPORIGA", QStringLiteral("T"));
    } else {
      SetText(Dettagli, "MASTRO", d.MASTRO);
      SetText(Dettagli, "MASTRO_DES", d.MASTRO_DES);
      SetText(Dettagli, "CONTO", d.CONTO);
      SetText(Dettagli, "CONTO_DES", d.CONTO_DES);
      SetText(Dettagli, "COD", d.COD);
      SetText(Dettagli, "DES", d.DES);
      SetText(Dettagli, "PE", d.PE);
      SetText(Dettagli, "CODFISC", d.CODFISC);
      SetText(Dettagli, "CODFISC_DES", d.CODFISC_DES);
      SetText(Dettagli, "ORDCEE", d.ORDCEE);
      SetText(Dettagli, "DESCEE", d.DESCEE);
      SetText(Dettagli, "RICADARE", d.RICADARE);
      SetText(Dettagli, "RICAAVERE", d.RICAAVERE);
      SetText(Dettagli, "RICAFISCIND", d.RICAFISCIND);
      SetText(Dettagli, "RICAFISCIND_DES", d.RICAFISCIND_DES);
      SetNumber(Dettagli, "PERCIND", d.PERCIND.ToDouble());
      SetAmount(Dettagli, "SALDO", d.SALDO);
      SetAmount(Dettagli, "SALDOPREC", d.SALDOPREC);
    }
    Dettagli.Post();
  }
  // The two balance columns are headed by year end: for 2009 SALDOPREC shows 31/12/2008 and SALDO
  // shows 31/12/2009. The help texts below use the same two years.
  const QString before = QString::number(yearValue_ - 1);
  Dettagli.FieldByName("SALDOPREC")->DisplayLabel = "31/12/" + before;
  Dettagli.FieldByName("SALDO")->DisplayLabel = "31/12/" + year_;
  ListaDettagli->HelpOnLine = {QStringLiteral("codice mastro"), QStringLiteral("descrizione mastro"),
                               QStringLiteral("codice conto"), QStringLiteral("descrizione conto"),
                               QStringLiteral("codice sottoconto"), QStringLiteral("descrizione sottoconto"),
                               QStringLiteral("Tipo E = Economico, P = Patrimoniale"),
                               QStringLiteral("Codice riclassificazione fiscale, [F3] Lista / Modifica"),
                               QStringLiteral("Riclassificazione fiscale"), "Saldo fiscale al 31/12/" + before,
                               "Saldo fiscale al 31/12/" + year_, QString(), QString(), QString(), QString(),
                               QStringLiteral("codice seconda voce di riclassificazione"),
                               QStringLiteral("descrizione riclassificazione fiscale"),
                               QStringLiteral("di cui % quota da riclassificare alla seconda voce")};
  // Matched to the columns by position, like HelpOnLine above, with 18 entries in both. The two
  // "B" entries are the 8th and 16th, the columns of the two reclassification codes, so a new
  // column needs an entry in both lists at the same place.
  ListaDettagli->TypeInput = {"A", "A", "A", "A", "A", "A", "A", "B", "A", "#,I", "#,I", "A", "A", "A", "A", "B", "A", "#,2"};
  Dettagli.EnableControls();
  StyleGrid(ListaDettagli, true);
  Dettagli.First();
  const QString section = FiscalItemsListSection(RecParacon.accountingType);
  ListaDettagli->LinkCol1.ObjName = ListaDettagli->LinkCol2.ObjName = section;
  ListaDettagli->DisableEvent = false;
  // The outcome is checked only after controls and events are switched back on, so a failed load
  // does not leave the grid frozen. loaded_ then stays false, and the next move to the details
  // page tries the load again.
  if (!r) {
    ShowErrorBox(r.Message());
    return;
  }
  loaded_ = true;
  const bool any = Dettagli.RecordCount() > 0;
  for (QPushButton* b : {BPRINT, BEXPORT, BSAVEFISC}) b->setEnabled(any);
  if (!LocateCode.isEmpty()) Dettagli.Locate(QStringLiteral("COD"), LocateCode, loCaseInsensitive);
  if (!run_.computed) ComputeSimulation();
}

// Collects the options from the boxes and the stored flags, runs the engine on run_ and shows the
// results.
void TWinDlgRicaFisc::ComputeSimulation() {
  FiscalRunOptions options;
  options.source = {year_, saved_};
  options.assetsOnly = OKCOMCESP->Value();
  SimulationOptions& s = options.simulation;
  s.accountingKind = RecParacon.accountingType;
  s.interestLimit = OKSIMROL->Value();
  s.manualRolExcess = OKECCROL_MAN->Value();
  s.manualCarriedInterest = OKINTRIP_MAN->Value();
  s.manualRolEcc = GetFlagValue(year_, QStringLiteral("ROL_ECC"), Currency());
  s.manualIntRip = GetFlagValue(year_, QStringLiteral("INT_RIP"), Currency());
  s.nonZeroOnly = OKSIMSALDO->Value();
  // The engine only borrows the link; this window keeps ownership until Execute releases it.
  s.link = OKLINKFISC->Value() ? link_.get() : nullptr;
  s.packageCompany = packageCompany_;
  RunProgress progress;
  progress.phase = [](const QString& title, int total) { ProgressOpen(title, total); };
  progress.step = [] { ProgressStep(); };
  CompanyContext company = CurrentCompanyContext();
  // The crv:: prefix is required: inside the class the plain name finds this method, which takes
  // no arguments and hides the free function.
  const Outcome r = crv::ComputeSimulation(company, DataControl->DBTabelle, options, &run_, progress);
  ProgressClose();
  // The pages are refreshed before the outcome is examined, so they show the present content of
  // run_ even when an error box follows.
  ShowResults();
  if (!r) {
    ShowErrorBox(r.Message());
    return;
  }
  // A simulation without amounts says why, once for its year.
  if (const QString reason = EmptyRunReason(company, options, run_); !reason.isEmpty() && reasonShownFor_ != year_) {
    // Remembering the year keeps the message from coming back at each recalculation; moving to a
    // different year lets it appear again.
    reasonShownFor_ = year_;
    ShowErrorBox(reason, 1);
  }
}

// Writes an edited row to the database. The simulation is only marked as out of date, not run, so
// several rows can be edited in a row and the cost is paid once, on leaving for a results page.
void TWinDlgRicaFisc::ListaDettagliRigPost() {
  if (!loaded_ || TextOf(Dettagli, "TIPORIGA") == "T") return;
  FiscalDetailRow row;
  row.COD = TextOf(Dettagli, "COD");
  row.DES = TextOf(Dettagli, "DES");
  row.CODFISC = TextOf(Dettagli, "CODFISC").toUpper();
  row.RICAFISCIND = TextOf(Dettagli, "RICAFISCIND");
  row.PERCIND = Currency::FromDouble(Dettagli.FieldByName("PERCIND")->AsFloat());
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome r = WriteFiscalDetailRow(company, row); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  Changed = true;
  run_.computed = false;
}

bool TWinDlgRicaFisc::OnDetailsPage() const { return PageControl->currentWidget() == PagRica; }

void TWinDlgRicaFisc::PageControlChange() {
  QWidget* page = PageControl->currentWidget();
  const bool details = page == PagRica;
  LAB_INFORICA->setVisible(details || page == PagBil || page == PagComodo || page == PagCapitale || page == PagRicaPluri);
  if (details) {
    if (!loaded_) LoadDetails();
  } else if (!run_.computed) {
    ComputeSimulation();
  }
  for (QWidget* w : std::initializer_list<QWidget*>{BLOAD, OKSALDO, OKRICA, BCOPY}) w->setEnabled(details);
  details ? ANNO->SetEditableStyle() : ANNO->SetReadOnlyStyle();
}

void TWinDlgRicaFisc::BLOADClick() {
  // Cleared explicitly because LoadDetails clears only when loaded_ is set; rows left by a failed
  // load would otherwise stay above the new ones.
  ClearDetails();
  LoadDetails();
  FocusCurrentGrid();
}

void TWinDlgRicaFisc::BNOTEFISCClick() {
  if (!BNOTEFISC->isEnabled()) return;
  TWinDlgNoteFisc forecast(this);
  forecast.OnConsultation = OnConsultation;
  forecast.Execute(year_);
  // The forecast window works on the same year, so the switches are read again after it closes.
  // ReadSwitches starts no reload by itself, which is why the reload follows separately.
  ReadSwitches();
  if (forecast.Changed) {
    Changed = true;
    run_.computed = false;
    LoadDetails();
  }
}

bool TWinDlgRicaFisc::CopyFromOtherCompany() {
  TWinDLGRICAFISC_F1 copy(this);
  return copy.Execute(QString());
}

void TWinDlgRicaFisc::BCOPYClick() {
  if (!BCOPY->isEnabled()) return;
  if (!CopyFromOtherCompany()) return;
  Changed = true;
  run_.computed = false;
  LoadDetails();
}

void TWinDlgRicaFisc::BSAVEFISCClick() {
  if (!BSAVEFISC->isEnabled()) return;
  const QString working = QString::fromLatin1(WorkingYear);
  // This compares text, which gives the right order as long as both years have four digits: "2009"
  // comes before "2010".
  if (year_ < working) {
    ShowErrorBox(QStringLiteral("Anno fiscale minore del ") + working + "\r" + QStringLiteral("Salvataggio non consentito"));
    return;
  }
  if (HasUnclassifiedIncomeAccounts(details_) &&
      !AskConfirmation(QStringLiteral("Ci sono conti economici non riclassificati\rProseguire comunque con il salvataggio?"))) {
    PageControl->setCurrentWidget(PagRica);
    ListaDettagli->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!AskConfirmation(QStringLiteral("Vuoi salvare i dati per il collegamento con Nembrio?"))) return;
  // The run is repeated even if the last one is still current, so what gets saved reflects the
  // options as they stand now. Nothing is written unless run_.computed is set afterwards.
  ComputeSimulation();
  if (!run_.computed) return;
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome r = SaveTaxPackageData(company, year_, run_); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  ShowErrorBox(QString::fromUtf8(kTaxPackageSaved), 1);
  SetFlagBool(year_, QStringLiteral("RED.SAVEFISC"), QString(), false);
}

void TWinDlgRicaFisc::BFISC_REDClick() {
  if (AnalysisServices().StartPackage) AnalysisServices().StartPackage(QString::fromLatin1(ProgramYear), QStringLiteral("RED"));
}

void TWinDlgRicaFisc::BOKClick() {
  if (!CommitCurrentField()) return;
  // A separator row has no COD, so choosing one closes the window with Chosen false, just as when
  // nothing is loaded. Callers must look at Chosen and not only at the modal result.
  ChosenCode = loaded_ ? TextOf(Dettagli, "COD") : QString();
  Chosen = !ChosenCode.isEmpty();
  SetModalResult(mrOk);
}

// Prepares the window for the company, runs it modally and releases the package link at the end.
// If the company parameters cannot be loaded it returns before anything is opened.
void TWinDlgRicaFisc::Execute(const QString& year) {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return;
  const int kind = RecParacon.accountingType;
  const bool professional = ProfessionalAccounting(kind);
  for (QWidget* page : {PagComodo, PagCapitale, PagRicaPluri})
    PageControl->setTabVisible(PageControl->indexOf(page), !professional);
  // The tax-return package: its archives readable and recent enough.
  AnalysisLinks& links = AnalysisServices();
  OKLINKFISC->SetValue(false);
  // The package services are optional functions, so each is tested before it is called. The
  // package stays open only if a link is made; otherwise it is closed again a few lines below.
  bool packageOpen = links.OpenPackage && links.OpenPackage();
  if (packageOpen && links.FindPackageCompany) {
    packageCompany_ = links.FindPackageCompany(CurrentCompanyCode);
    if (!packageCompany_.isEmpty()) {
      // With release 2.0 the comparison is negative: the operator is warned, no link is created,
      // and the simulation runs without the package.
      if (CompareVersionNumbers(links.PackageRelease ? links.PackageRelease() : QString(), QStringLiteral("2.1")) < 0)
        ShowErrorBox(QStringLiteral("Versione archivi fiscali non aggiornata"));
      else if (links.CreatePackageLink && (link_ = links.CreatePackageLink(packageCompany_)))
        OKLINKFISC->SetValue(true);
    }
  }
  if (!OKLINKFISC->Value() && packageOpen && links.ClosePackage) links.ClosePackage();
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome fixed = ApplyOpeningCodeFixes(company.Connection(), DataControl->DBTabelle, kind); !fixed)
    ShowErrorBox(fixed.Message());
  settingOptions_ = true;
  if (kind == 1 || kind == 3) OKCOMCESP->SetValue(true);
  OKSIMSALDO->SetValue(true);
  settingOptions_ = false;
  // The run is prepared once in the life of the window, and later calls of Execute reuse it.
  if (!prepared_) {
    if (const Outcome r = PrepareFiscalRun(DataControl->DBTabelle, kind, &run_); !r) ShowErrorBox(r.Message());
    prepared_ = true;
  }
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  settingOptions_ = true;
  const int fiscalYear = company.FiscalYear();
  // A year given by the caller wins; otherwise a default is worked out from the company data, the
  // fiscal year and the working year.
  ANNO->SetValue(!year.isEmpty() ? year
                                 : QString::number(DefaultAnalysisYear(company.Connection(), fiscalYear,
                                                                       QString::fromLatin1(WorkingYear).toInt())));
  settingOptions_ = false;
  ANNOChangeValue(false);
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  // These states are set again after the switch to edit mode, so whatever that does to the
  // controls, the link box ends up disabled and the simulation switches follow saved_.
  OKLINKFISC->setEnabled(false);
  BNOTEFISC->setEnabled(!saved_);
  ReadSwitches();
  Changed = Chosen = false;
  ChosenCode.clear();
  // With signals on, changing the page would run PageControlChange and could compute the
  // simulation before the rows are read; LoadDetails below does both in the right order.
  PageControl->blockSignals(true);
  PageControl->setCurrentWidget(PagSimFisc);
  PageControl->blockSignals(false);
  LoadDetails();
  if (OverviewMode)
    setWindowTitle(QStringLiteral(" Riclassificazione fiscale (") + CurrentCompanyCode + "-" + CurrentCompanyName + ")");
  ShowModal();
  SetStatus(sfNORMAL);
  Dettagli.EmptyTable();
  loaded_ = false;
  if (link_) {
    // The link is released before the package it works on is closed. When no link was made, the
    // package was already closed above, so it is not closed twice.
    link_.reset();
    if (links.ClosePackage) links.ClosePackage();
  }
}

}  // namespace crv
