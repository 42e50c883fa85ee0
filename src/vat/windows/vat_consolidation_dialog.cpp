/*
 * Lets the operator close or reopen one VAT month, with its documents and its settlement on view.
 * Execute prepares the company and the calculation, then SelectYear and OnMonthChanged bring the
 * shown data in line with each choice. To close a month, the numbering analysis sets analysed_,
 * the engine is asked whether the command is available, and the click asks for confirmation before
 * it changes anything. ReopenRequest turns the same dialog and button to reopening. While loading_
 * is set, the combo and tab handlers stay quiet, so code that fills the controls must refresh the
 * rest itself.
 */
#include "vat/windows/vat_consolidation_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/progress.h"
#include "framework/export_file_dialog.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/ruzev_conf.h"
#include "printing/windows/auto_group.h"
#include "framework/command_reason.h"
#include "vat/engine/month_consolidation.h"
#include "vat/engine/settlement_run.h"

namespace crv {
namespace {

// Indexed from 0, while months are counted from 1 elsewhere in the dialog: March is month 3 and
// entry 2.
const char* const kMonthNames[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                     "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
// In the order of the tabs and of the three test labels: purchases, sales, takings. Changing one
// order means changing all of them.
const char* const kKinds[3] = {"1", "2", "3"};

}  // namespace

// Builds and connects the controls without reading company data. The context and the calculation
// do not exist until Execute creates them.
TWinDlgConsIva::TWinDlgConsIva(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgConsIva");
  setWindowTitle(QStringLiteral(" Consolida periodo iva"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  BOK->hide();
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QGridLayout;
  auto combo = [&](const char* name, const QStringList& items) {
    auto* c = new TMComboBox(area, Config);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->NotReadTable = c->NotWriteTable = true;
    return c;
  };
  SELANNO = combo("SELANNO", {});
  TIPOLIQ = combo("TIPOLIQ", {QStringLiteral("Mensile"), QStringLiteral("Trimestrale")});
  // Shown for information: the year decides between monthly and quarterly, and SelectYear sets the
  // value.
  TIPOLIQ->setEnabled(false);
  // The prompt takes entry 0, so the combo's value is the month number itself and 0 means that no
  // month is chosen.
  QStringList periods = {QStringLiteral("Scegli periodo")};
  // The number is padded to two digits: m = 2 gives "03. Marzo".
  for (int m = 0; m < 12; ++m)
    periods << QStringLiteral("%1. %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(kMonthNames[m]);
  PERIODO = combo("PERIODO", periods);
  top->addWidget(new QLabel(QStringLiteral("Anno"), area), 0, 0);
  top->addWidget(SELANNO, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("Liquidazione"), area), 0, 2);
  top->addWidget(TIPOLIQ, 0, 3);
  top->addWidget(new QLabel(QStringLiteral("Periodo"), area), 1, 0);
  top->addWidget(PERIODO, 1, 1);
  box->addLayout(top);

  auto* flags = new QGroupBox(QString::fromUtf8("Periodi già consolidati"), area);
  auto* flagRow = new QHBoxLayout(flags);
  static const char* const kFlagNames[12] = {"okGEN", "okFEB", "okMAR", "okAPR", "okMAG", "okGIU",
                                             "okLUG", "okAGO", "okSET", "okOTT", "okNOV", "okDIC"};
  // The boxes report the state of the months and cannot be ticked by hand. ShowConsolidatedFlags
  // sets them.
  for (int m = 0; m < 12; ++m) {
    MonthFlags[m] = new QCheckBox(QString::fromLatin1(kMonthNames[m]).left(3), flags);
    MonthFlags[m]->setObjectName(QString::fromLatin1(kFlagNames[m]));
    MonthFlags[m]->setEnabled(false);
    flagRow->addWidget(MonthFlags[m]);
  }
  box->addWidget(flags);

  PANEL_ANALISI = new QWidget(area);
  PANEL_ANALISI->setObjectName("PANEL_ANALISI");
  auto* analysis = new QHBoxLayout(PANEL_ANALISI);
  BANALISI = new QPushButton(QStringLiteral("Analizza"), PANEL_ANALISI);
  BANALISI->setObjectName("BANALISI");
  analysis->addWidget(BANALISI);
  // The pointer is taken by reference, so the call fills the member itself. Each value label
  // starts as "...", the mark for a register not yet analysed.
  auto label = [&](QLabel*& l, const char* name, const char* caption) {
    analysis->addWidget(new QLabel(QString::fromUtf8(caption), PANEL_ANALISI));
    l = new QLabel(QStringLiteral("..."), PANEL_ANALISI);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(40);
    analysis->addWidget(l);
  };
  label(testACQ, "testACQ", "Test\r\nacquisti -»");
  label(testVEN, "testVEN", "\r\nvendite -»");
  label(testCOR, "testCOR", "\r\ncorrisp -»");
  analysis->addStretch(1);
  box->addWidget(PANEL_ANALISI);

  auto* bottom = new QHBoxLayout;
  LAB_RESIVA = new QGroupBox(QStringLiteral("Iva da versare "), area);
  LAB_RESIVA->setObjectName("LAB_RESIVA");
  auto* result = new QHBoxLayout(LAB_RESIVA);
  testIVA = new QLabel(QStringLiteral("..."), LAB_RESIVA);
  testIVA->setObjectName("testIVA");
  result->addWidget(testIVA);
  result->addWidget(new QLabel(QString::fromUtf8("Liq. iva -»"), LAB_RESIVA));
  LIQ_DAVERS = new TMEditNum(LAB_RESIVA, Config);
  LIQ_DAVERS->setObjectName("LIQ_DAVERS");
  LIQ_DAVERS->SetNrDec(2);
  LIQ_DAVERS->SetLenVis(14);
  LIQ_DAVERS->NotReadTable = LIQ_DAVERS->NotWriteTable = true;
  LIQ_DAVERS->SetReadOnlyStyle();
  result->addWidget(LIQ_DAVERS);
  bottom->addWidget(LAB_RESIVA);
  BCONSOLIDA = new QPushButton(QStringLiteral("Consolida periodo .."), area);
  BCONSOLIDA->setObjectName("BCONSOLIDA");
  bottom->addWidget(BCONSOLIDA);
  bottom->addStretch(1);
  box->addLayout(bottom);

  TabControl = new QTabBar(area);
  TabControl->setObjectName("TabControl");
  for (const char* t : {"Acquisti", "Vendite", "Corrispettivi"}) TabControl->addTab(QString::fromLatin1(t));
  box->addWidget(TabControl);
  ListaDocumenti = new TMDBGrid(area, Config);
  ListaDocumenti->setObjectName("ListaDocumenti");
  ListaDocumenti->NotReadTable = ListaDocumenti->NotWriteTable = true;
  ListaDocumenti->SetReadOnly(true);
  box->addWidget(ListaDocumenti, 1);
  auto* lists = new QHBoxLayout;
  BPRINT = new QPushButton(QStringLiteral("Stampa"), area);
  BPRINT->setObjectName("BPRINT");
  BPRINT->setToolTip(QStringLiteral("Stampa il contenuto \r\ndella lista corrente .."));
  BEXPORT = new QPushButton(QStringLiteral("Esporta"), area);
  BEXPORT->setObjectName("BEXPORT");
  BEXPORT->setToolTip(QStringLiteral("Esporta su file il \r\ncontenuto della lista corrente"));
  lists->addWidget(BPRINT);
  lists->addWidget(BEXPORT);
  lists->addStretch(1);
  box->addLayout(lists);
  // With no focus policy, a click on a button leaves the keyboard focus in the field where it was.
  for (QPushButton* b : {BANALISI, BCONSOLIDA, BPRINT, BEXPORT}) b->setFocusPolicy(Qt::NoFocus);

  connect(BANALISI, &QPushButton::clicked, this, [this] { BANALISIClick(); });
  connect(BCONSOLIDA, &QPushButton::clicked, this, [this] { BCONSOLIDAClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  // Connected after the tabs have been added, because adding the first one already emits
  // currentChanged.
  connect(TabControl, &QTabBar::currentChanged, this, [this](int tab) {
    if (!loading_ && Month() != 0) LoadMonthDocuments(tab);
  });
  // Execute and SelectYear set the combos from code under loading_. Without this test their
  // changes would come back here and start a second refresh.
  SELANNO->OnChangeValue = [this](QObject*, int, int) {
    if (loading_ || !Config->EditMode()) return;
    SelectYear(SELANNO->currentText());
  };
  PERIODO->OnChangeValue = [this](QObject*, int, int) {
    if (!loading_ && Config->EditMode()) OnMonthChanged();
  };
  Config->FocusVAR = PERIODO;
  resize(860, 640);
}

// Defined here, where CompanyContext and SettlementRun are complete types. The header just
// declares them, and unique_ptr cannot destroy an incomplete type.
TWinDlgConsIva::~TWinDlgConsIva() = default;

int TWinDlgConsIva::Month() const { return PERIODO->Value(); }

// True opens the dialog to close months, false to reopen them. The context and the calculation are
// made new for each opening.
void TWinDlgConsIva::Execute(bool consolidate) {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return;
  company_ = std::make_unique<CompanyContext>(CurrentCompanyContext());
  calc_ = std::make_unique<SettlementRun>(*company_);
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  ListaDocumenti->SetDataSet(&DATI_MEM);
  loading_ = true;
  const int fiscal = company_->FiscalYear();
  const int current = company_->Today().year();
  SELANNO->clear();
  // From the company's fiscal year to the current one: fiscal year 2023 seen in 2025 gives 2023,
  // 2024 and 2025, with the last selected. The maximum keeps one entry when the fiscal year lies
  // ahead of today.
  for (int y = fiscal; y <= std::max(fiscal, current); ++y) SELANNO->addItem(QString::number(y));
  SELANNO->SetValue(SELANNO->count() - 1);
  loading_ = false;
  SelectYear(SELANNO->currentText());
  ReopenRequest = !consolidate;
  setWindowTitle(consolidate ? QStringLiteral(" Consolida periodo iva") : QStringLiteral(" Riapri periodo iva"));
  BCONSOLIDA->setText(consolidate ? QStringLiteral("Consolida periodo ..") : QStringLiteral("Riapri periodo .."));
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  // Repeated after the change of mode, so that the periodicity stays locked whatever that did to
  // the controls.
  TIPOLIQ->setEnabled(false);
  ShowConsolidatedFlags();
  ShowModal();
  // The dataset belongs to the dialog and outlives the modal loop, so the listed documents are
  // dropped here.
  if (DATI_MEM.Active()) DATI_MEM.EmptyTable();
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
}

// Takes the year, derives its periodicity and goes back to no month. The combos change under
// loading_, and OnMonthChanged is then called once by hand.
void TWinDlgConsIva::SelectYear(const QString& year) {
  SelectedYear = year;
  QuarterlySelectedYear = calc_->IsQuarterly(year);
  loading_ = true;
  TIPOLIQ->SetValue(QuarterlySelectedYear ? 1 : 0);
  PERIODO->SetValue(0);
  loading_ = false;
  OnMonthChanged();
  ShowConsolidatedFlags();
}

// Asks for the stored state of all twelve months again, which is why it follows each closing and
// reopening as well as a change of year.
void TWinDlgConsIva::ShowConsolidatedFlags() {
  for (int m = 1; m <= 12; ++m) MonthFlags[m - 1]->setChecked(MonthConsolidated(*company_, SelectedYear, m));
}

// Puts away all that belongs to the month shown before, so that its analysis cannot count for the
// next one.
void TWinDlgConsIva::ResetAnalysis() {
  for (QLabel* l : {testACQ, testVEN, testCOR}) l->setText(QStringLiteral("..."));
  ShowResult(QStringLiteral("..."), QStringLiteral("..."), Currency());
  BANALISI->setEnabled(false);
  // Must precede the next call, which passes analysed_ on to decide whether the month can be
  // consolidated.
  analysed_ = false;
  ShowConsolidationAvailable();
  // On the first pass the dataset may not be open yet, hence the test.
  if (DATI_MEM.Active()) DATI_MEM.EmptyTable();
  BPRINT->setEnabled(false);
  BEXPORT->setEnabled(false);
}

// The colour follows the kind: "Deb", "Cre" and "=0" have one each, and any other text, such as
// the "..." of an empty result, gets the read-only colour.
void TWinDlgConsIva::ShowResult(const QString& kind, const QString& caption, Currency amount) {
  testIVA->setText(kind);
  LAB_RESIVA->setTitle(caption);
  LIQ_DAVERS->SetValue(amount);
  LIQ_DAVERS->SetColorField(kind == QLatin1String("Deb")   ? cfInfoField2
                            : kind == QLatin1String("Cre") ? cfInfoField3
                            : kind == QLatin1String("=0")  ? cfInfoField1
                                                           : cfReadOnly);
}

// The message and the figures are handled apart: a failure is shown, and the amount appears if the
// result says it was computed, otherwise the placeholders do.
void TWinDlgConsIva::ComputeShown() {
  MonthSettlementResult result;
  const Outcome r = ComputeMonthSettlement(*company_, *calc_, SelectedYear, Month(), false, &result);
  if (!r) ShowErrorBox(r.Message());
  if (result.computed)
    ShowResult(result.kind, result.caption, result.amount);
  else
    ShowResult(QStringLiteral("..."), QStringLiteral("..."), Currency());
}

// Clears first, then loads. With no month chosen it stops after hiding the analysis panel, so
// nothing is read for month 0.
void TWinDlgConsIva::OnMonthChanged() {
  ResetAnalysis();
  if (Month() == 0) {
    PANEL_ANALISI->hide();
    return;
  }
  LoadMonthDocuments(TabControl->currentIndex());
  const bool consolidated = MonthConsolidated(*company_, SelectedYear, Month());
  // The analysis is offered for a month still open and when the dialog is closing months. The
  // settlement below is computed in either case.
  if (!ReopenRequest && !consolidated) {
    BANALISI->setEnabled(true);
    PANEL_ANALISI->show();
  }
  ComputeShown();
}

void TWinDlgConsIva::LoadMonthDocuments(int tab) {
  // QTabBar gives -1 when it has no current tab, and kKinds has three entries, so both ends are
  // checked before indexing.
  if (Month() == 0 || tab < 0 || tab > 2) return;
  const Outcome r =
      crv::LoadMonthDocuments(*company_, SelectedYear, Month(), QString::fromLatin1(kKinds[tab]), DATI_MEM);
  if (!r) ShowErrorBox(r.Message());
  ListaDocumenti->SetDataSet(&DATI_MEM);
  StyleGrid(ListaDocumenti);
  // An empty list can be neither printed nor exported.
  const bool rows = DATI_MEM.RecordCount() > 0;
  BPRINT->setEnabled(rows);
  BEXPORT->setEnabled(rows);
}

// Checks the numbering of the three registers in turn. An anomaly is reported without ending the
// loop, so each label gets its result, and the month counts as analysed even with errors.
void TWinDlgConsIva::BANALISIClick() {
  // Declining also clears the settlement figures shown.
  if (!AskConfirmation(QStringLiteral("Esegui analisi periodo scelto ?"))) {
    ShowResult(QStringLiteral("..."), QStringLiteral("..."), Currency());
    return;
  }
  ProgressOpen(QStringLiteral("Analisi progressione documenti"), 3);
  QLabel* labels[3] = {testACQ, testVEN, testCOR};
  for (int k = 0; k < 3; ++k) {
    ProgressStep();
    NumberingCheck check;
    const Outcome r = CheckMonthNumbering(*company_, SelectedYear, Month(), QString::fromLatin1(kKinds[k]), &check);
    if (!r) ShowErrorBox(r.Message());
    if (!check.anomaly.isEmpty()) ShowErrorBox(check.anomaly);
    // BCONSOLIDAClick reads these labels again and looks for the text "Err", so that text is more
    // than display.
    labels[k]->setText(check.label);
  }
  ProgressClose();
  analysed_ = true;
  ShowConsolidationAvailable();
}

void TWinDlgConsIva::ShowConsolidationAvailable() {
  // Without a company there is nothing to ask the engine about yet.
  if (!company_) return;
  ShowCommandAvailable(BCONSOLIDA, MonthConsolidationUnavailable(*company_, SelectedYear, Month(), ReopenRequest,
                                                                 analysed_));
}

void TWinDlgConsIva::BCONSOLIDAClick() {
  const int month = Month();
  ShowConsolidationAvailable();  // the months as they stand now
  // Stops when the check just repeated finds a reason against the command, before any question is
  // put to the operator.
  if (SaysWhyNot(BCONSOLIDA)) return;
  if (ReopenRequest) {
    if (!AskConfirmation(QString::fromUtf8("Riapri periodo già consolidato ?"))) return;
    bool keptInF24 = false;
    const Outcome r = ReopenMonth(*company_, *calc_, SelectedYear, month, &keptInF24);
    if (!r) {
      ShowErrorBox(r.Message());
      return;
    }
    // The month has been reopened even in this case: the payment row alone stays, since its F24
    // form exists. The operator is told, and the flow goes on to the usual confirmation.
    if (keptInF24)
      ShowErrorBox(QString::fromUtf8(
          "Non è stato possibile rimuovere il versamento perché risulta già generato il modello F24"));
    ShowConsolidatedFlags();
    ShowErrorBox(QString::fromUtf8("Il periodo scelto è stato riaperto .."), 1);
    return;
  }
  if (!AskConfirmation(QStringLiteral("Consolida periodo ?"))) return;
  // Numbering errors do not forbid the closing, but each of these two registers asks for a consent
  // of its own, and one refusal leaves the month open.
  if (testACQ->text() == QLatin1String("Err") &&
      !AskConfirmation(QStringLiteral("Ci sono errori nel protocollo acquisti consolidare comunque?")))
    return;
  if (testVEN->text() == QLatin1String("Err") &&
      !AskConfirmation(QStringLiteral("Ci sono errori nella numerazione dei documenti emessi consolidare comunque?")))
    return;
  MonthSettlementResult result;
  const Outcome r = ConsolidateMonth(*company_, *calc_, SelectedYear, month, &result);
  if (!r) {
    ShowErrorBox(r.Message());
    return;
  }
  ShowConsolidatedFlags();
  ShowErrorBox(QString::fromUtf8("Il periodo scelto è stato consolidato .."), 1);
  // Back to the prompt. loading_ is false here, unlike in SelectYear, so the combo's handler is
  // not held back from clearing the month.
  PERIODO->SetValue(0);
}

void TWinDlgConsIva::BPRINTClick() {
  static const char* const kTitles[3] = {"Fatture acquisto", "Fatture emesse", "Corrispettivi"};
  // The index is raised to 0 when no tab is current, which keeps it inside the titles.
  QString title = windowTitle() + "(analisi)\r" + QString::fromLatin1(kTitles[std::max(0, TabControl->currentIndex())]);
  if (Month() != 0) title += "\r" + PERIODO->currentText() + " " + SELANNO->currentText();
  // Controls are suspended while the grid is printed and must be resumed afterwards, so the two
  // calls belong together.
  DATI_MEM.DisableControls();
  TAutoGroup printer;
  printer.PrintGrid(*ListaDocumenti, title);
  DATI_MEM.EnableControls();
}

// Exports the rows loaded for the current tab and month. The file chooser is handed over as a
// function.
void TWinDlgConsIva::BEXPORTClick() { ExportGridToFile(DATI_MEM, ChooseExportFile); }

}  // namespace crv
