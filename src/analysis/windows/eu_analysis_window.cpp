/*
 * Loads the EU balance sheet analysis of one year and shows it as tabs: details by sub-account, a
 * balance test with ten check amounts, the rows for the tax link, and IRAP. A change of year
 * passes through ANNOChangeValue, which works out whether the year counts as saved and which
 * simulation switches apply; LoadAnalysis then fills the grids from a single result, analysis_.
 * The dialogs opened from here report whether they changed anything, and the analysis is reloaded
 * if so. Two flags hold it together: settingOptions_ mutes the handlers while code sets fields,
 * and loaded_ guards printing and export.
 */
#include "analysis/windows/eu_analysis_window.h"

#include "analysis/engine/fiscal_run.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/engine/fiscal_items.h"
#include "analysis/windows/analysis_grids.h"
#include "analysis/windows/analysis_panels.h"
#include "analysis/windows/analysis_services.h"
#include "analysis/windows/basel_window.h"
#include "analysis/windows/chart_reclassification_list.h"
#include "analysis/windows/fiscal_reclassification_window.h"
#include "analysis/windows/reclassification_copy_dialog.h"
#include "analysis/windows/sub_account_codes_dialog.h"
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
#include "framework/colour.h"
#include "framework/export_file_dialog.h"
#include "framework/form_placement.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/overview_mode.h"
#include "printing/windows/auto_group.h"

namespace crv {
namespace {

constexpr int kHeading = 15921906, kTotal = 15658734;
// Indexed by level minus one, with red in the low byte: dark red, dark green, blue, dark blue for
// levels 1 to 4.
constexpr int kLevelColours[4] = {128, 32768, 16711680, 8388608};
// Point sizes for the same levels, shrinking from 11 at level 1 to 8 at level 4.
constexpr int kLevelSizes[4] = {11, 10, 9, 8};

// An unknown column or a short row gives an empty value, which toInt turns into 0; for NRLIV that
// reads as a heading row.
QVariant Cell(TDataSet& set, const TRecordBuffer& row, const char* name) {
  const TField* f = set.FindField(QString::fromLatin1(name));
  return f && f->Index() < int(row.size()) ? row[f->Index()] : QVariant();
}

// Serves three datasets with different columns from one row type. Text columns are looked up first
// and skipped when the set lacks them: Bilrica, for example, has no KEYCONTO. Existing rows are
// dropped, so an empty list leaves an empty grid.
void FillRows(TMemDataSet& set, const QList<EuRow>& rows) {
  set.DisableControls();
  set.EmptyTable();
  for (const EuRow& r : rows) {
    set.Append();
    for (auto [name, v] : std::initializer_list<std::pair<const char*, QString>>{{"CODORD", r.CODORD}, {"RICAUEE", r.RICAUEE}, {"DESUEE", r.DESUEE},
                           {"KEYCONTO", r.KEYCONTO}, {"DESCONTO", r.DESCONTO}, {"TIPORIGA", r.TIPORIGA},
                           {"CAMPOPCODE", r.CAMPOPCODE}, {"RICAFISC", r.RICAFISC}, {"DESRICA", r.DESRICA}})
      if (set.FindField(QString::fromLatin1(name))) SetText(set, name, v);
    // These two and the balances are written without a lookup, as all three sets define them; a
    // new set passed to this function must do the same.
    SetNumber(set, "NRLIV", r.NRLIV);
    SetNumber(set, "OKTOT", r.OKTOT);
    // SEZ and SEGNO exist only in Bilfisc.
    if (set.FindField("SEZ")) SetNumber(set, "SEZ", r.SEZ);
    if (set.FindField("SEGNO")) SetAmount(set, "SEGNO", r.SEGNO);
    SetAmount(set, "SALDOINI", r.SALDOINI);
    SetAmount(set, "SALDOFISC", r.SALDOFISC);
    set.Post();
  }
  // Moves to the top before the controls come back, so the grid reappears on its first row.
  set.First();
  set.EnableControls();
}

}  // namespace

// The order is fixed: the datasets are defined first because BuildForm binds grids to them, and
// SetCellLooks comes last because it needs those grids.
TWinDlgRicaUe::TWinDlgRicaUe(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgRicaUe");
  setWindowTitle(QStringLiteral(" Analisi riclassificazione UE "));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  BOK->setText(QStringLiteral("Selez."));
  BOK->hide();
  // Among the columns without a caption are NRLIV and OKTOT, which the cell colouring reads from
  // each row.
  DefineGridSet(Dettagli, {{"CODORD", nullptr, ftString, 16},
                           {"RICAUEE", "RicaUee", ftString, 16},
                           {"DESUEE", "Descrizione bilancio Ue", ftString, 80},
                           {"KEYCONTO", "Sottoc", ftString, 8},
                           {"DESCONTO", "descrizione sottoconto", ftString, 30},
                           {"SALDOINI", "Saldo es. prec.", ftCurrency},
                           {"SALDOFISC", "Saldo fiscale", ftCurrency},
                           {"TIPORIGA", nullptr, ftString, 1},
                           {"NRLIV", nullptr, ftInteger},
                           {"RICAFISC", "Fisc", ftString, 7},
                           {"DESRICA", "riclassificazione fiscale", ftString, 60},
                           {"OKTOT", nullptr, ftInteger}});
  DefineGridSet(Bilrica, {{"CODORD", nullptr, ftString, 16},
                          {"RICAUEE", "RicaUee", ftString, 16},
                          {"DESUEE", "Descrizione bilancio Ue", ftString, 80},
                          {"SALDOINI", "Saldo es. prec.", ftCurrency},
                          {"SALDOFISC", "Saldo fiscale", ftCurrency},
                          {"TIPORIGA", nullptr, ftString, 1},
                          {"NRLIV", nullptr, ftInteger},
                          {"CAMPOPCODE", nullptr, ftString, 30},
                          {"OKTOT", nullptr, ftInteger}});
  // Has the columns of Bilrica plus SEGNO and SEZ, and gives CAMPOPCODE a caption.
  DefineGridSet(Bilfisc, {{"CODORD", nullptr, ftString, 16},
                          {"RICAUEE", "RicaUee", ftString, 16},
                          {"DESUEE", "Descrizione bilancio Ue", ftString, 80},
                          {"SALDOINI", "Saldo es. prec.", ftCurrency},
                          {"SALDOFISC", "Saldo fiscale", ftCurrency},
                          {"TIPORIGA", nullptr, ftString, 1},
                          {"NRLIV", nullptr, ftInteger},
                          {"CAMPOPCODE", "Codice Fiscali", ftString, 30},
                          {"OKTOT", nullptr, ftInteger},
                          {"SEGNO", nullptr, ftCurrency},
                          {"SEZ", nullptr, ftInteger}});
  DefineGridSet(IRAP, {{"COD", "Rigo", ftString, 4},
                       {"DES", "descrizione", ftString, 60},
                       {"IMPORTO", "Importo", ftCurrency},
                       {"TIPORIGA", nullptr, ftString, 1}});
  BuildForm();
  SetCellLooks();
  resize(1000, 620);
  PlaceFormOnMonitor(this, 1280, 0.8);
}

// Lays out the year field, the tabs and the command column, then connects the handlers. Starting
// values are set before the handlers exist, so building the form loads nothing.
void TWinDlgRicaUe::BuildForm() {
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QHBoxLayout;
  ANNO = AddYearField(area, Config, top);
  top->addStretch(1);
  box->addLayout(top);
  auto* body = new QHBoxLayout;
  PageControl = new QTabWidget(area);
  PageControl->setObjectName("PageControl");
  auto page = [this](const char* name, const char* caption) {
    auto* p = new QWidget(PageControl);
    p->setObjectName(QString::fromLatin1(name));
    PageControl->addTab(p, QString::fromUtf8(caption));
    return p;
  };
  PagRica = page("PagRica", "Analisi riclassificazione");
  PagBil = page("PagBil", "Test bilancio riclassificato");
  PagBilFisc = page("PagBilFisc", "Riclassificazione per collegamento fiscali");
  PagIRAP = page("PagIRAP", "IRAP");
  // The page is built and its grid is filled along with the others, but its tab is hidden here.
  PageControl->setTabVisible(PageControl->indexOf(PagIRAP), false);
  ListaDettagli = NewAnalysisGrid(PagRica, Config, QStringLiteral("ListaDettagli"), &Dettagli);
  // One text for each captioned column of Dettagli, in the same order, from RICAUEE to DESRICA.
  ListaDettagli->HelpOnLine = {"Codice riclassificazione UE, [F3] Modifica riclassificazione",
                               "Descrizione riclassificazione, [F3] Modifica riclassificazione",
                               "Codice sottoconto, [F3] Modifica riclassificazione",
                               "Descrizione sottoconto, [F3] Modifica riclassificazione",
                               "Saldo iniziale, [F3] Modifica riclassificazione",
                               "Saldo finale, [F3] Modifica riclassificazione",
                               "Codice riclassificazione fiscale, [F3] Modifica riclassificazione",
                               "riclassificazione fiscale, [F3] Modifica riclassificazione"};
  ListaDettagli->onPressF3 = [this](TMDBGrid*, TField*) { ListaDettagliPressF3(); };
  (new QVBoxLayout(PagRica))->addWidget(ListaDettagli);
  auto* bil = new QVBoxLayout(PagBil);
  auto* test = new QGridLayout;
  auto* panel = new QWidget(PagBil);
  panel->setObjectName("PANEL_TESTBIL");
  panel->setLayout(test);
  // The position in these three arrays is also the index into PREC and FISC, and LoadAnalysis
  // lists its values in the same order. A change in one place must be made in all of them.
  const char* titles[5] = {"Attivo", "Passivo", "differenza", "c/economico", "Squadratura"};
  const char* precNames[5] = {"TOT_APREC", "TOT_PPREC", "TOT_DPREC", "TOT_EPREC", "TOT_SPREC"};
  const char* fiscNames[5] = {"TOT_AFISC", "TOT_PFISC", "TOT_DFISC", "TOT_EFISC", "TOT_SFISC"};
  test->addWidget(new QLabel(QStringLiteral("Prec."), panel), 1, 0);
  test->addWidget(new QLabel(QStringLiteral("Fiscale"), panel), 2, 0);
  for (int i = 0; i < 5; ++i) {
    test->addWidget(new QLabel(QString::fromLatin1(titles[i]), panel), 0, i + 1);
    for (int row = 1; row <= 2; ++row) {
      // Row 1 takes the previous-year names and row 2 the fiscal ones; column 0 is used by the row
      // labels, hence i + 1.
      TMEditNum* e = NewShownAmount(panel, Config, QString::fromLatin1(row == 1 ? precNames[i] : fiscNames[i]));
      test->addWidget(e, row, i + 1);
      (row == 1 ? PREC : FISC)[i] = e;
    }
  }
  bil->addWidget(panel);
  ListaBilancio = NewAnalysisGrid(PagBil, Config, QStringLiteral("ListaBilancio"), &Bilrica);
  bil->addWidget(ListaBilancio, 1);
  ListaBilancioFiscale = NewAnalysisGrid(PagBilFisc, Config, QStringLiteral("ListaBilancioFiscale"), &Bilfisc);
  (new QVBoxLayout(PagBilFisc))->addWidget(ListaBilancioFiscale);
  ListaIRAP = NewAnalysisGrid(PagIRAP, Config, QStringLiteral("ListaIRAP"), &IRAP);
  (new QVBoxLayout(PagIRAP))->addWidget(ListaIRAP);
  body->addWidget(PageControl, 1);

  auto* right = new QVBoxLayout;
  CommandColumn commands(area, Config, right);
  BLOAD = commands.Button("BLOAD", QStringLiteral("Lettura dati..."));
  BPRINT = commands.Button("BPRINT", QStringLiteral("stampa"), QStringLiteral("Stampa"));
  BEXPORT = commands.Button("BEXPORT", QStringLiteral("esporta"), QStringLiteral("Esporta su file .."));
  commands.Label(QStringLiteral("visualizza .."));
  OKSALDO = commands.Check("OKSALDO", QString::fromUtf8("Saldo «» 0"), QStringLiteral("Mostra solo sottoconti \r\ncon saldo <> 0"));
  OKSALDO->SetValue(true);
  BCOPY = commands.Button("BCOPY", QStringLiteral("copia da altra ditta"));
  BOPENRICA = commands.Button("BOPENRICA", QStringLiteral("Apri scheda riclass. Ue"));
  BOPENFISC = commands.Button("BOPENFISC", QStringLiteral("Bilancio Fiscale"));
  commands.Label(QStringLiteral("Analisi"));
  BBASILEA = commands.Button("BBASILEA", QStringLiteral("Analisi Basilea 2"));
  commands.Label(QStringLiteral(" Fiscali "));
  BSAVEUE = commands.Button("BSAVEUE", QStringLiteral("salva"),
                            QStringLiteral("Salva i dati per collegamento\r\ncon modulo bilancio Ue ( Fiscali )"));
  BFISC_BIL = commands.Button("BFISC_BIL", QStringLiteral("bilancio"), QStringLiteral("Apri modulo fiscale\r\ngestione bilancio Ue"));
  commands.Label(QStringLiteral("apri mod."));
  right->addStretch(1);
  commands.Label(QStringLiteral("includi \r\nsimulazione"));
  OKSIM_MAN = commands.Check("OKSIM_MAN", QStringLiteral("Dati manuali"));
  OKSIM_AMM = commands.Check("OKSIM_AMM", QStringLiteral("Amm.ti"));
  OKSIM_RATEI = commands.Check("OKSIM_RATEI", QStringLiteral("Ratei / risc.ti"));
  BNOTEFISC = commands.Button("BNOTEFISC", QStringLiteral("Apri dati simulaz.."));
  body->addLayout(right);
  box->addLayout(body, 1);
  // They stay off until a load has returned detail rows.
  for (QPushButton* b : {BPRINT, BEXPORT, BSAVEUE, BOPENRICA}) b->setEnabled(false);

  connect(BLOAD, &QPushButton::clicked, this, [this] { BLOADClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  connect(BCOPY, &QPushButton::clicked, this, [this] { BCOPYClick(); });
  connect(BOPENRICA, &QPushButton::clicked, this, [this] { BOPENRICAClick(); });
  connect(BOPENFISC, &QPushButton::clicked, this, [this] { BOPENFISCClick(); });
  connect(BNOTEFISC, &QPushButton::clicked, this, [this] { BNOTEFISCClick(); });
  connect(BBASILEA, &QPushButton::clicked, this, [this] { BBASILEAClick(); });
  connect(BFISC_BIL, &QPushButton::clicked, this, [this] { BFISC_BILClick(); });
  connect(BSAVEUE, &QPushButton::clicked, this, [this] { BSAVEUEClick(); });
  // Passing the focus state tells an entry by the operator, which reloads the analysis, from a
  // value set by code.
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ANNOChangeValue(ANNO->Focused()); };
  // Reloads through BLOADClick, so the rows are fetched again with or without zero balances.
  OKSALDO->OnChangeValue = [this](QObject*, bool, bool) {
    if (!settingOptions_) BLOADClick();
  };
  // Every state the switches take runs their handling.
  const SimulationWindow window{&settingOptions_, [this] { return year_; }, nullptr, [this] { LoadAnalysis(); }};
  // The window hands over its year as a function, so a switch uses the year in force when it
  // changes, not the one at construction. This first switch has no allowance to check, hence the
  // null pointer.
  HandleSimulationSwitch({OKSIM_MAN, QStringLiteral("OKSIM_MAN"), nullptr, QString()}, window);
  // The allowance goes in by address because ANNOChangeValue rewrites it for each year; the text
  // belongs to the case where depreciation entries have already been generated.
  HandleSimulationSwitch({OKSIM_AMM, QStringLiteral("OKSIM_AMM"), &depreciationAllowed_,
                          QString::fromUtf8("Scritture ammortamento già generate")},
                         window);
  HandleSimulationSwitch({OKSIM_RATEI, QStringLiteral("OKSIM_RATEI"), &accrualsAllowed_,
                          QString::fromUtf8("Scritture rilevazione ratei/risconti già generate")},
                         window);
}

// Sets the colouring of the four grids. The first three work from NRLIV and OKTOT, the fourth from
// TIPORIGA. In each of them highlighted cells keep their selection colours and change at most in
// font.
void TWinDlgRicaUe::SetCellLooks() {
  // Heading rows (level 0) large on grey; totals of levels 1 to 4 coloured.
  auto levelLook = [](TDBGrid::TCellLook& look, int level, bool amounts) {
    // The tables have four entries, so callers must rule out level 0 and levels above 4 before
    // coming here.
    const int i = level - 1;
    if (!look.highlighted) look.color = ColorFromBgr(kLevelColours[i]);
    // Size and background change just for balance cells; the other cells of a total row get the
    // text colour alone.
    if (amounts) {
      look.font.setPointSize(kLevelSizes[i]);
      if (!look.highlighted) look.background = ColorFromBgr(kTotal);
    }
  };
  auto heading = [](TDBGrid::TCellLook& look) {
    look.font.setBold(true);
    look.font.setPointSize(12);
    if (!look.highlighted) look.background = ColorFromBgr(kHeading);
  };
  ListaDettagli->OnCellLook = [this, heading, levelLook](const TField& field, const TRecordBuffer& row,
                                                          TDBGrid::TCellLook& look) {
    const int level = Cell(Dettagli, row, "NRLIV").toInt();
    // A value of -1 marks a total; 0 or an empty field is an ordinary row.
    const bool total = Cell(Dettagli, row, "OKTOT").toInt() == -1;
    const QString name = field.FieldName();
    if (level == 0) return heading(look);
    // A level 2 total, for instance, shows its code and description in dark green, while its
    // balances keep the default look.
    if (total && level <= 4 && (name == "RICAUEE" || name == "DESUEE")) levelLook(look, level, false);
    // Shades the account cells where there is an account, setting them apart from rows that hold
    // only a balance sheet item.
    if ((name == "KEYCONTO" || name == "DESCONTO") && !row[field.Index()].toString().isEmpty() && !look.highlighted)
      look.background = ColorFromBgr(kTotal);
  };
  ListaBilancio->OnCellLook = [this, heading, levelLook](const TField& field, const TRecordBuffer& row,
                                                          TDBGrid::TCellLook& look) {
    const int level = Cell(Bilrica, row, "NRLIV").toInt();
    const bool total = Cell(Bilrica, row, "OKTOT").toInt() == -1;
    if (level == 0) return heading(look);
    const bool amount = field.FieldName() == "SALDOINI" || field.FieldName() == "SALDOFISC";
    // Here the whole total row is coloured, and its two balances also take the level's size and
    // grey background.
    if (total && level <= 4) levelLook(look, level, amount);
  };
  ListaBilancioFiscale->OnCellLook = [this, heading, levelLook](const TField& field, const TRecordBuffer& row,
                                                                 TDBGrid::TCellLook& look) {
    // Only the description column is styled in this grid, for headings and totals alike.
    if (field.FieldName() != "DESUEE") return;
    const int level = Cell(Bilfisc, row, "NRLIV").toInt();
    if (level == 0) return heading(look);
    if (Cell(Bilfisc, row, "OKTOT").toInt() == -1 && level <= 4) levelLook(look, level, false);
  };
  ListaIRAP->OnCellLook = [this](const TField&, const TRecordBuffer& row, TDBGrid::TCellLook& look) {
    const QString kind = Cell(IRAP, row, "TIPORIGA").toString();
    // Rows of kind "T" and "V" share the size and differ in shade and weight; other kinds keep the
    // default look.
    if (kind == "T") {
      look.font.setPointSize(12);
      if (!look.highlighted) {
        look.color = Qt::black;
        look.background = ColorFromBgr(kTotal);
      }
    } else if (kind == "V") {
      look.font.setPointSize(12);
      look.font.setBold(true);
      if (!look.highlighted) {
        look.color = Qt::black;
        look.background = ColorFromBgr(kHeading);
      }
    }
  };
}

// Brings the three simulation switches in line with the year. It needs year_, saved_ and both
// allowances to be current, so ANNOChangeValue sets those first; the windows that may change the
// stored flags are followed by another call.
void TWinDlgRicaUe::ReadSwitches() {
  // Keeps the switch handlers from reacting to the values set below, which would start loads in
  // the middle of the update.
  settingOptions_ = true;
  for (TMCheckBox* b : {OKSIM_MAN, OKSIM_AMM, OKSIM_RATEI}) b->setEnabled(!saved_);
  // A saved year takes no simulation, so the stored flags are ignored and the boxes are off and
  // disabled.
  if (saved_) {
    for (TMCheckBox* b : {OKSIM_MAN, OKSIM_AMM, OKSIM_RATEI}) b->SetValue(false);
  } else {
    OKSIM_MAN->SetValue(GetFlagBool(year_, QStringLiteral("OKSIM_MAN"), false));
    OKSIM_AMM->SetValue(GetFlagBool(year_, QStringLiteral("OKSIM_AMM"), false));
    OKSIM_RATEI->SetValue(GetFlagBool(year_, QStringLiteral("OKSIM_RATEI"), false));
  }
  // Comes after both branches and overrides them: if depreciation is no longer allowed, the box
  // ends up ticked even when its stored flag is false or the year is saved. The same goes for
  // accruals below.
  if (!depreciationAllowed_) OKSIM_AMM->SetValue(true);
  if (!accrualsAllowed_) OKSIM_RATEI->SetValue(true);
  settingOptions_ = false;
}

// Derives everything that depends on the year and reloads if the operator made the change. The
// steps build on each other: year in range, saved state, forecast, allowances, switches, load.
void TWinDlgRicaUe::ANNOChangeValue(bool byOperator) {
  if (settingOptions_) return;
  CompanyContext company = CurrentCompanyContext();
  const int fiscalYear = company.FiscalYear();
  // KeepYearInRange may write to ANNO, which would call this method again; the guard makes that
  // inner call return at once.
  settingOptions_ = true;
  KeepYearInRange(ANNO, fiscalYear);
  settingOptions_ = false;
  // Read after the range check, so year_ holds the corrected year and not what was typed.
  year_ = ANNO->Value().trimmed();
  yearValue_ = year_.toInt();
  // With fiscal year 2023, choosing 2022 counts as saved whatever the flag says; 2023 does so only
  // when OKSAVEFISC is set.
  saved_ = company.Paracon().OKSAVEFISC || yearValue_ != fiscalYear;
  BNOTEFISC->setEnabled(!saved_);
  // The forecast concerns the current fiscal year alone, and just while it is not saved.
  if (!saved_) ShowYearEndForecast(company, QString::number(fiscalYear));
  const ForecastAllowances allowed = ForecastAllowancesOf(company, year_);
  depreciationAllowed_ = allowed.depreciation;
  accrualsAllowed_ = allowed.accruals;
  ReadSwitches();
  // Execute passes false because it loads the analysis itself once the window is ready.
  if (byOperator && Config->EditMode()) LoadAnalysis();
}

// Empties the details and switches off the commands that need them. The other grids keep their
// rows until the next load replaces them.
void TWinDlgRicaUe::ClearAnalysis() {
  Dettagli.EmptyTable();
  loaded_ = false;
  for (QPushButton* b : {BPRINT, BEXPORT, BOPENRICA, BSAVEUE}) b->setEnabled(false);
}

// Reads the analysis for the current year and options into analysis_, then refills every grid and
// the ten test amounts from it. The outcome is checked after the refill, so all parts of the
// window show the same result, even a failed one.
void TWinDlgRicaUe::LoadAnalysis() {
  if (loaded_) ClearAnalysis();
  loaded_ = false;
  if (!fiscalItemsLoaded_) {
    QList<FiscalItem> items;
    if (const Outcome r = LoadFiscalItems(DataControl->DBTabelle, RecParacon.accountingType, &items); !r)
      ShowErrorBox(r.Message());
    // Keys are stored in upper case, so a lookup must use upper case as well.
    for (const FiscalItem& i : items) fiscalDescriptions_.insert(i.COD.toUpper(), i.DES);
    fiscalItemsLoaded_ = true;
  }
  EuAnalysisInputs in;
  in.year = yearValue_;
  in.saved = saved_;
  in.nonZeroOnly = OKSALDO->Value();
  in.fiscalDescriptions = fiscalDescriptions_;
  RunProgress progress;
  // A load can go through several phases. Each closes the previous progress display before opening
  // its own, and the last one is closed after the call.
  progress.phase = [](const QString& title, int total) {
    ProgressClose();
    ProgressOpen(title, total);
  };
  progress.step = [] { ProgressStep(); };
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = LoadEuAnalysis(company, DataControl->DBTabelle, in, progress, &analysis_);
  ProgressClose();
  // Lives until the method returns, so it spans the refill, the styling and the early exit on
  // failure.
  WindowGridsRefill refill(this);
  FillRows(Dettagli, analysis_.details);
  FillRows(Bilrica, analysis_.test);
  FillRows(Bilfisc, analysis_.link);
  IRAP.DisableControls();
  IRAP.EmptyTable();
  for (const EuIrapRow& row : analysis_.irap) {
    IRAP.Append();
    SetText(IRAP, "COD", row.COD);
    SetText(IRAP, "DES", row.DES);
    SetText(IRAP, "TIPORIGA", row.TIPORIGA);
    // Rows of kind "S" keep an empty amount, which shows as blank and not as zero.
    if (row.TIPORIGA != "S") SetAmount(IRAP, "IMPORTO", row.IMPORTO);
    IRAP.Post();
  }
  IRAP.First();
  IRAP.EnableControls();
  // The first test fills the previous-year line and the second the fiscal one; the five values
  // follow the order of the titles in BuildForm.
  const EuBalanceTest* tests[2] = {&analysis_.before, &analysis_.year};
  for (int t = 0; t < 2; ++t) {
    const std::array<TMEditNum*, 5>& fields = t == 0 ? PREC : FISC;
    const Currency values[5] = {tests[t]->assets, tests[t]->liabilities, tests[t]->difference, tests[t]->result,
                                tests[t]->mismatch};
    for (int i = 0; i < 5; ++i) fields[i]->SetValue(values[i]);
  }
  // Styling waits for the rows, since the text columns are sized by their contents.
  for (TMDBGrid* g : {ListaDettagli, ListaBilancio, ListaBilancioFiscale, ListaIRAP}) {
    StyleGrid(g, true);
    g->FitTextColumnsToContents();
    g->verticalHeader()->setDefaultSectionSize(25);
  }
  // loaded_ stays false, so printing and export refuse to run on a partial result.
  if (!r) {
    ShowErrorBox(r.Message());
    return;
  }
  loaded_ = true;
  // The detail rows decide for all the tabs: without any, the four commands stay disabled even if
  // another grid has rows.
  const bool any = Dettagli.RecordCount() > 0;
  for (QPushButton* b : {BPRINT, BEXPORT, BOPENRICA, BSAVEUE}) b->setEnabled(any);
}

// A page other than the first three falls through to the IRAP grid, so a new tab needs its own
// case here.
TMDBGrid* TWinDlgRicaUe::CurrentGrid() const {
  QWidget* page = PageControl->currentWidget();
  return page == PagRica ? ListaDettagli : page == PagBil ? ListaBilancio : page == PagBilFisc ? ListaBilancioFiscale : ListaIRAP;
}

// Only the details page has sub-accounts. Elsewhere the result is empty, which makes the dialogs
// open without a starting row.
QString TWinDlgRicaUe::CurrentSubAccount() const {
  return PageControl->currentWidget() == PagRica ? TextOf(const_cast<TMemDataSet&>(Dettagli), "KEYCONTO") : QString();
}

// Loads again and returns to the given sub-account; with an empty key the grid stays on its first
// row. The search must follow the load, which replaces the rows.
void TWinDlgRicaUe::Reload(const QString& keyToFind) {
  ClearAnalysis();
  LoadAnalysis();
  if (!keyToFind.isEmpty()) Dettagli.Locate(QStringLiteral("KEYCONTO"), keyToFind, loCaseInsensitive);
  CurrentGrid()->setFocus(Qt::OtherFocusReason);
}

void TWinDlgRicaUe::BLOADClick() { Reload(); }

void TWinDlgRicaUe::ListaDettagliPressF3() {
  // Copied before the editor opens, because a reload empties the dataset it comes from. Headings
  // and other rows without an account are refused.
  const QString key = TextOf(Dettagli, "KEYCONTO");
  if (key.isEmpty()) {
    ShowErrorBox(QStringLiteral("Riga non valida: non contiente un sottoconto"));
    return;
  }
  TWinDLGRICAUE_F1 editor(this);
  editor.Execute(key);
  if (editor.Changed) Reload(key);
}

void TWinDlgRicaUe::BOPENRICAClick() {
  if (!BOPENRICA->isEnabled()) return;
  TWinDlgRicaSot list(this);
  list.LocateCode = CurrentSubAccount();
  list.Execute(QStringLiteral("U"));
  // The list puts the chosen code in LocateCode when confirmed and leaves it alone otherwise, so
  // the reload lands on the chosen account or on the starting one. On other tabs there is no row
  // to find.
  if (list.Changed) Reload(PageControl->currentWidget() == PagRica ? list.LocateCode : QString());
}

void TWinDlgRicaUe::BOPENFISCClick() {
  TWinDlgRicaFisc fiscal(this);
  fiscal.OnConsultation = OnConsultation;
  fiscal.LocateCode = CurrentSubAccount();
  fiscal.Execute(year_);
  // Read again whether or not anything changed, so the boxes agree with the stored flags before a
  // reload uses them.
  ReadSwitches();
  if (fiscal.Changed) Reload(PageControl->currentWidget() == PagRica ? fiscal.ChosenCode : QString());
}

void TWinDlgRicaUe::BCOPYClick() {
  TWinDLGRICAFISC_F1 copy(this);
  // LoadAnalysis clears the old rows itself, so no Reload is needed; the details go back to their
  // first row.
  if (copy.Execute(QStringLiteral("U"))) LoadAnalysis();
}

void TWinDlgRicaUe::BNOTEFISCClick() {
  // The button is off for a saved year, where simulation data has no effect.
  if (!BNOTEFISC->isEnabled()) return;
  TWinDlgNoteFisc forecast(this);
  forecast.OnConsultation = OnConsultation;
  forecast.Execute(year_);
  ReadSwitches();
  if (forecast.Changed) LoadAnalysis();
}

void TWinDlgRicaUe::BBASILEAClick() {
  TWinDlgBasilea basel(this);
  basel.Execute(year_);
}

void TWinDlgRicaUe::BFISC_BILClick() {
  // The service is optional; when none has been set, the button does nothing.
  if (AnalysisServices().StartPackage) AnalysisServices().StartPackage(QString::fromLatin1(ProgramYear), QStringLiteral("BIL"));
}

// Prints the grid of the visible tab under a title that names the tab and the year.
void TWinDlgRicaUe::BPRINTClick() {
  if (!loaded_) return;
  QWidget* page = PageControl->currentWidget();
  QString title;
  if (page == PagRica) title = "Riclassifiazione Uee\rverifica riclassificazione: " + year_;
  else if (page == PagBil) title = "Riclassificazione Ue\rtest bilancio: " + year_;
  else if (page == PagBilFisc) title = "Riclassificazione per collegamento fiscali\ranno bilancio: " + year_;
  else title = "Riclassificazione IRAP\ranno bilancio: " + year_;
  TMDBGrid* grid = CurrentGrid();
  grid->DataSet()->DisableControls();
  {
    // The block ends the report object's life before the dataset returns to its first row and its
    // controls are enabled.
    TAutoGroup report;
    report.SourceGrid = grid;
    report.RowHeight = 20;
    report.PrintGrid(*grid, title);
  }
  grid->DataSet()->First();
  grid->DataSet()->EnableControls();
  // Puts back the row height that LoadAnalysis sets; the report asks for 20.
  grid->verticalHeader()->setDefaultSectionSize(25);
  grid->setFocus(Qt::OtherFocusReason);
}

void TWinDlgRicaUe::BEXPORTClick() {
  if (!loaded_) return;
  ExportGridToFile(*CurrentGrid()->DataSet(), ChooseExportFile);
}

// Stores the rows of the tax link tab as they were last loaded. They are taken from
// analysis_.link, the list that filled Bilfisc, which is why that set's record count serves as the
// length of the progress display.
void TWinDlgRicaUe::BSAVEUEClick() {
  if (!BSAVEUE->isEnabled()) return;
  if (!AskConfirmation(QStringLiteral("Vuoi salvare i dati per il collegamento con Nembrio?"))) return;
  ProgressOpen(QStringLiteral("Salvataggio dati bilancio UE"), Bilfisc.RecordCount());
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = SaveEuBalances(company, year_, analysis_.link);
  ProgressClose();
  if (!r) {
    ShowErrorBox(QString::fromUtf8(kEuSaveFailed));
    return;
  }
  ShowErrorBox(QStringLiteral("Salvaltaggio effettuato con successo"), 1);
  // Written only after a successful save, so a failed or declined one leaves the flag untouched.
  SetFlagBool(year_, QStringLiteral("BIL.SAVEFISC"), QString(), false);
}

// Opens the window on its default year and blocks until it closes. The parameters are loaded
// first, and if that fails no window appears.
void TWinDlgRicaUe::Execute() {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  CompanyContext company = CurrentCompanyContext();
  const int fiscalYear = company.FiscalYear();
  const int working = QString::fromLatin1(WorkingYear).toInt();
  // Setting the year would run its handler; the guard leaves that to the explicit call below,
  // which passes false so that nothing loads too early.
  settingOptions_ = true;
  ANNO->SetValue(QString::number(DefaultAnalysisYear(company.Connection(), fiscalYear, working)));
  settingOptions_ = false;
  ANNOChangeValue(false);
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  // Repeated after SetControlsVarMode, so a saved year keeps these controls disabled whatever that
  // call does to them.
  for (TMCheckBox* b : {OKSIM_MAN, OKSIM_AMM, OKSIM_RATEI}) b->setEnabled(!saved_);
  BNOTEFISC->setEnabled(!saved_);
  PageControl->setCurrentWidget(PagBil);
  LoadAnalysis();
  if (OverviewMode)
    setWindowTitle(windowTitle() + QStringLiteral(" (") + CurrentCompanyCode + "-" + CurrentCompanyName + ")");
  ShowModal();
  SetStatus(sfNORMAL);
  Dettagli.EmptyTable();
}

}  // namespace crv
