/*
 * Drives the modal dialog in which a year is picked and its booklet of VAT prints is generated. A
 * newly picked year passes through YearButtonClick to LoadData, which notes in documents_ which
 * registers have movements, and then to RefreshStatus, which marks the filed prints and uses
 * documents_ to decide which boxes can be ticked. Generate takes one snapshot of the ticks through
 * Choice and hands GenerateBooklet a set of callbacks; its print callback leads to RunAutoPrint.
 * The status rows are read again afterwards, so the grid follows what the run filed.
 */
#include "printing/windows/booklet_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_values.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "framework/statusgrid_widget.h"
#include "ledger/engine/tax_payments.h"
#include "printing/engine/print_archive.h"
#include "printing/windows/vat_registers_window.h"
#include "printing/windows/vat_summary_register_window.h"

namespace crv {

// Both start empty and are tested before use. Without the first, RunAutoPrint answers false for
// the VAT summaries unless AutoPrint is set; without the second, no viewer opens.
std::function<bool(int, const QString&, int)> TWinDLGAUTOSTP::VatSummariesAutoPrint;
std::function<void(const QString&)> TWinDLGAUTOSTP::OpenViewer;

namespace {

// Month m is at index m - 1. The names are needed again after construction, because a quarterly
// year overwrites the captions of the period boxes.
const char* const kMonthNames[12] = {"Gen", "Feb", "Mar", "Apr", "Mag", "Giu",
                                     "Lug", "Ago", "Set", "Ott", "Nov", "Dic"};

// The status rows in the order they are shown.
constexpr int kStatusKinds[] = {kPrintArt39, kPrintPurchases, kPrintSales, kPrintTakings,
                                kPrintVatSummaries, kPrintVatSummaryRegister, kPrintDraftPurchases,
                                kPrintDraftSales};

// A status with no case of its own gives an empty cell, so an unexpected value never looks like a
// finished print. The texts shown for the marks are set on TestStampe in the constructor.
int StatusMark(int status) {
  switch (status) {
    case kPrintProduced: return kMarkDef;
    case kPrintOutOfDate: return kMarkProv;
    case 1: return kMarkRich;
    default: return kMarkNone;
  }
}

// Rows are later reached by position, so the order of the calls matters: the heading comes first,
// at index 0, and the data rows count from 1.
Tsch_item* AddRow(TScheduling* grid, const QString& title, const QString& code) {
  Tsch_item* item = grid->Items().Add();
  item->SetTitle(title);
  item->SetCod(code);
  item->SetTipo(sch_check);
  item->SetActive(true);
  return item;
}

}  // namespace

// Builds the controls and their connections but reads no company data; that waits for Execute,
// which needs the parameters loaded first.
TWinDLGAUTOSTP::TWinDLGAUTOSTP(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDLGAUTOSTP");
  setWindowTitle(QStringLiteral(" Gestione fascicolo registri contabili"));
  Config->DisableCaFree = true;
  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);

  auto* top = new QHBoxLayout;
  // The group is exclusive by default, so one year stays pressed at a time. The id given to a
  // button is its index in SELANNO, which the click handler relies on.
  years_ = new QButtonGroup(area);
  for (int i = 0; i < 5; ++i) {
    SELANNO[i] = new QPushButton(area);
    SELANNO[i]->setObjectName(QStringLiteral("SELANNO_0%1").arg(i + 1));
    SELANNO[i]->setCheckable(true);
    SELANNO[i]->setFocusPolicy(Qt::NoFocus);
    years_->addButton(SELANNO[i], i);
    top->addWidget(SELANNO[i]);
  }
  DESDITTA = new QLabel(area);
  DESDITTA->setObjectName("DESDITTA");
  top->addWidget(DESDITTA, 1);
  OKMENSILE = new QCheckBox(QStringLiteral("Liquidazione iva mensile"), area);
  OKMENSILE->setObjectName("OKMENSILE");
  OKTRIMESTRALE = new QCheckBox(QStringLiteral("Liquidazione iva trimestrale"), area);
  OKTRIMESTRALE->setObjectName("OKTRIMESTRALE");
  // These two boxes are indicators: YearButtonClick sets them from the company's VAT regime for
  // the year, and the operator cannot change them.
  for (QCheckBox* c : {OKMENSILE, OKTRIMESTRALE}) {
    c->setEnabled(false);
    top->addWidget(c);
  }
  box->addLayout(top);

  TestRegistrazioni = new TScheduling(area);
  TestRegistrazioni->setObjectName("TestRegistrazioni");
  TestRegistrazioni->SetNrAnni(1);
  TestRegistrazioni->SetWidthTitle(190);
  TestRegistrazioni->SetTextDef(QStringLiteral("X"));
  TestRegistrazioni->SetTextProv(QStringLiteral("o"));
  TestRegistrazioni->SetTextRich(QStringLiteral("!"));
  // With the heading at index 0, rows 1 to 3 coincide with the TIPOREG values 1 to 3 that LoadData
  // uses directly as row indexes.
  AddRow(TestRegistrazioni, QStringLiteral(" » Documenti iva registrati"), QString());
  AddRow(TestRegistrazioni, QStringLiteral("Acquisti"), QStringLiteral("ACQ"));
  AddRow(TestRegistrazioni, QStringLiteral("Vendite"), QStringLiteral("VEN"));
  AddRow(TestRegistrazioni, QStringLiteral("Corrispettivi"), QStringLiteral("COR"));
  box->addWidget(TestRegistrazioni);

  TestStampe = new TScheduling(area);
  TestStampe->setObjectName("TestStampe");
  TestStampe->SetNrAnni(1);
  TestStampe->SetWidthTitle(190);
  TestStampe->SetTextDef(QStringLiteral("ok"));
  TestStampe->SetTextProv(QStringLiteral("mod"));
  TestStampe->SetTextRich(QStringLiteral("!"));
  AddRow(TestStampe, QStringLiteral(" » Status registri e prospetti presenti nel fascicolo"), QString());
  const QString statusTitles[] = {"Reg. uni Art.39", "Acquisti",       "Vendite",          "Corrispettivi",
                                  "Prospetti iva",   "Reg. riep. Iva", "Brogliaccio acq.", "Brogliaccio ven."};
  // Titles and kStatusKinds are parallel lists: entry i of both describes row i + 1. A kind added
  // to one must be added to the other at the same place, and the count of 8 changed here and in
  // RefreshStatus.
  for (int i = 0; i < 8; ++i) AddRow(TestStampe, statusTitles[i], IAutoStp::GetRegisterCode(kStatusKinds[i]));
  box->addWidget(TestStampe);

  auto* prints = new QGroupBox(QStringLiteral("includi nel fascicolo"), area);
  auto* printRow = new QHBoxLayout(prints);
  auto check = [&](QWidget* parent, QBoxLayout* layout, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    layout->addWidget(c);
    return c;
  };
  STPUNI39 = check(prints, printRow, "STPUNI39", QStringLiteral("Reg uni Art.39"));
  STPACQ = check(prints, printRow, "STPACQ", QStringLiteral("Acquisti"));
  STPVEN = check(prints, printRow, "STPVEN", QStringLiteral("Vendite"));
  STPCOR = check(prints, printRow, "STPCOR", QStringLiteral("Corrispettivi"));
  STPPROSP = check(prints, printRow, "STPPROSP", QStringLiteral("Prosp. iva"));
  STPRIEP = check(prints, printRow, "STPRIEP", QStringLiteral("Reg riep. Iva"));
  BROGLACQ = check(prints, printRow, "BROGLACQ", QStringLiteral("Brogl. acq."));
  BROGLVEN = check(prints, printRow, "BROGLVEN", QStringLiteral("Brogl. vend."));
  OKALL = check(prints, printRow, "OKALL", QStringLiteral("Seleziona tutti"));
  box->addWidget(prints);

  auto* periods = new QGroupBox(QStringLiteral("genera fascicolo fino a -->"), area);
  auto* periodRow = new QHBoxLayout(periods);
  // The number is padded to two digits, so i = 0 gives STP_01 and i = 11 gives STP_12. The
  // temporary byte array lives until the call to check ends, long enough for the name to be copied
  // into a QString.
  for (int i = 0; i < 12; ++i)
    PeriodBoxes[i] = check(periods, periodRow, QStringLiteral("STP_%1").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1(),
                           QString::fromLatin1(kMonthNames[i]));
  PeriodBoxes[12] = check(periods, periodRow, "STP_ANN", QStringLiteral("Anno"));
  box->addWidget(periods);

  auto* actions = new QHBoxLayout;
  // Radio buttons with the same parent exclude each other, so Choice needs to look at OKRIGENERA
  // alone.
  OKAUTO = new QRadioButton(QStringLiteral("Auto"), area);
  OKAUTO->setObjectName("OKAUTO");
  OKAUTO->setChecked(true);
  OKRIGENERA = new QRadioButton(QStringLiteral("Rigen."), area);
  OKRIGENERA->setObjectName("OKRIGENERA");
  BLOAD = new QPushButton(QStringLiteral("Lettura dati..."), area);
  BLOAD->setObjectName("BLOAD");
  BSTAMPA = new QPushButton(QStringLiteral("Crea o aggiorna fascicolo"), area);
  BSTAMPA->setObjectName("BSTAMPA");
  BAPRI = new QPushButton(QStringLiteral("Apri fascicolo"), area);
  BAPRI->setObjectName("BAPRI");
  for (QWidget* w : std::initializer_list<QWidget*>{OKAUTO, OKRIGENERA, BLOAD, BSTAMPA, BAPRI}) actions->addWidget(w);
  actions->addStretch(1);
  box->addLayout(actions);

  // idClicked comes from a user's click and not from setChecked, which is why SetYearButtons calls
  // YearButtonClick itself. The year is taken from the button's text, since the captions move with
  // the year shown.
  connect(years_, &QButtonGroup::idClicked, this,
          [this](int id) { YearButtonClick(SELANNO[id]->text().toInt()); });
  // clicked is used rather than toggled: SelectPeriodo changes other boxes with setChecked, and
  // toggled would call it again for each of them. The tag is i + 1, so 13 stands for the whole
  // year.
  for (int i = 0; i < 13; ++i)
    connect(PeriodBoxes[i], &QCheckBox::clicked, this, [this, i](bool on) { SelectPeriodo(i + 1, on); });
  connect(OKALL, &QCheckBox::clicked, this, [this](bool on) { OKALLClick(on); });
  for (QCheckBox* c : {STPACQ, STPVEN, STPCOR}) connect(c, &QCheckBox::clicked, this, [this] { STPACQClick(); });
  connect(BLOAD, &QPushButton::clicked, this, [this] { LoadData(); });
  connect(BSTAMPA, &QPushButton::clicked, this, [this] { Generate(); });
  connect(BAPRI, &QPushButton::clicked, this, [this] {
    if (OpenViewer) OpenViewer(QString::number(BookletYear));
  });
  resize(1180, 600);
}

TWinDLGAUTOSTP::~TWinDLGAUTOSTP() = default;

// The parameters are loaded before anything else because the year, the VAT regime and the enabled
// boxes come from the company context. The form is prepared and first displayed once, even if
// Execute is called again.
bool TWinDLGAUTOSTP::Execute(const QString& year) {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  DESDITTA->setText(CurrentCompanyCode + QStringLiteral(" - ") + CurrentCompanyName);
  BAPRI->setEnabled(bool(OpenViewer));
  const int shown = year.trimmed().isEmpty() ? CurrentCompanyContext().FiscalYear() : year.trimmed().toInt();
  SetYearButtons(shown);
  return ShowModal() == mrOk;
}

void TWinDLGAUTOSTP::SetYearButtons(int year) {
  // The year asked for lands on the middle button: 2024 gives 2022, 2023, 2024, 2025 and 2026. A
  // click on another button does not shift the range.
  for (int i = 0; i < 5; ++i) SELANNO[i]->setText(QString::number(year - 2 + i));
  SELANNO[2]->setChecked(true);
  YearButtonClick(year);
}

void TWinDLGAUTOSTP::YearButtonClick(int year) {
  // A click on the year already shown reads nothing again; BLOAD calls LoadData directly for that.
  if (year == BookletYear) return;
  BookletYear = year;
  QuarterlyLayout = IsQuarterlyVatYear(CurrentCompanyContext(), QString::number(year));
  OKTRIMESTRALE->setChecked(QuarterlyLayout);
  OKMENSILE->setChecked(!QuarterlyLayout);
  for (int m = 1; m <= 12; ++m) {
    // In a quarterly year the last month of a quarter stands for the quarter: boxes 3, 6, 9 and 12
    // stay, and box 6 reads as quarter 6 / 3 = 2. The year box is left visible in both layouts.
    const bool shown = !QuarterlyLayout || m % 3 == 0;
    PeriodBoxes[m - 1]->setVisible(shown);
    if (QuarterlyLayout && shown) PeriodBoxes[m - 1]->setText(QStringLiteral("%1° Trimestre").arg(m / 3));
    else if (shown) PeriodBoxes[m - 1]->setText(QString::fromLatin1(kMonthNames[m - 1]));
  }
  LoadData();
}

void TWinDLGAUTOSTP::LoadData() {
  ProgressOpen(QStringLiteral("Elaborazione in corso"), 2);
  TestRegistrazioni->SetAnno(BookletYear);
  TestRegistrazioni->SetTitolo(QString::number(BookletYear));
  // Cleared before the query, so that registers found for the previous year do not keep their
  // boxes enabled.
  documents_ = {};
  CompanyContext company = CurrentCompanyContext();
  QList<QVariantList> rows;
  // Characters 6 and 7 of the date are taken as the month, as 03 in 2024-03-15. DISTINCT reduces
  // the movements to one row per register and month, at most 36 rows for the year.
  company.Connection().Select(
      QStringLiteral("SELECT DISTINCT TIPOREG, substr(DATREG, 6, 2) FROM MOVIVA WHERE TIPOREG IN ('1', '2', '3') "
                     "AND DATREG >= ? AND DATREG <= ?"),
      {SqlDate(QDate(BookletYear, 1, 1)), SqlDate(QDate(BookletYear, 12, 31))}, &rows);
  // Only months with movements are marked below, so the marks of the year shown before must be
  // wiped first.
  for (int r = 1; r <= 3; ++r)
    for (int m = 1; m <= 12; ++m) TestRegistrazioni->Items().Item(r)->SetMonthMark(1, m, kMarkNone);
  for (const QVariantList& row : rows) {
    const int reg = row.value(0).toString().trimmed().toInt();
    const int month = row.value(1).toString().toInt();
    // Both numbers become indexes, into documents_ and into the grid, and text that is not a
    // number converts to 0; such rows are dropped here.
    if (reg < 1 || reg > 3 || month < 1 || month > 12) continue;
    documents_[reg] = true;
    TestRegistrazioni->Items().Item(reg)->SetMonthMark(1, month, kMarkDef);
  }
  ProgressStep();
  RefreshStatus();
  ProgressClose();
}

void TWinDLGAUTOSTP::RefreshStatus() {
  TestStampe->SetAnno(BookletYear);
  TestStampe->SetTitolo(QString::number(BookletYear));
  CompanyContext company = CurrentCompanyContext();
  for (int i = 0; i < 8; ++i) {
    // Entries 0 to 11 of the row are the months and entry 12 is the year as a whole, the same
    // layout as PeriodBoxes.
    const TBookletStatusRow row = LoadBookletStatusRow(company, QString::number(BookletYear), kStatusKinds[i]);
    Tsch_item* item = TestStampe->Items().Item(i + 1);
    for (int m = 1; m <= 12; ++m) item->SetMonthMark(1, m, StatusMark(row[m - 1]));
    item->SetYearMark(1, StatusMark(row[12]));
  }
  // A register and its draft listing depend on the same movements, so they are enabled together.
  // The takings have no draft box.
  STPACQ->setEnabled(documents_[1]);
  STPVEN->setEnabled(documents_[2]);
  STPCOR->setEnabled(documents_[3]);
  BROGLACQ->setEnabled(documents_[1]);
  BROGLVEN->setEnabled(documents_[2]);
  const bool anyRegister = documents_[1] || documents_[2] || documents_[3];
  const TRecParacon p = CurrentCompanyContext().Paracon();
  // These two also need their option in the company parameters, and then a single register with
  // movements is enough.
  STPUNI39->setEnabled(p.OKREGUNI && anyRegister);
  STPRIEP->setEnabled(p.OKAUX3 && anyRegister);
  STPPROSP->setEnabled(true);
  // A box that cannot be chosen is not chosen.
  for (QCheckBox* c : {STPUNI39, STPACQ, STPVEN, STPCOR, STPRIEP, BROGLACQ, BROGLVEN})
    if (!c->isEnabled()) c->setChecked(false);
}

// Keeps the ticks an unbroken run from the start of the year, as "up to" asks. Ticking May ticks
// January to April as well; unticking May clears June to December and the year box. Ticking the
// year box, tag 13, takes in all the periods shown.
void TWinDLGAUTOSTP::SelectPeriodo(int tag, bool ticked) {
  if (tag < 1 || tag > 13) return;
  if (ticked) {
    // Hidden months are unticked rather than skipped: ticking June in a quarterly year ticks March
    // and clears January, February, April and May.
    for (int t = 1; t < tag; ++t) PeriodBoxes[t - 1]->setChecked(!PeriodBoxes[t - 1]->isHidden());
  } else {
    for (int t = tag + 1; t <= 13; ++t) PeriodBoxes[t - 1]->setChecked(false);
  }
}

// The two draft listings are left out and have to be ticked one by one.
void TWinDLGAUTOSTP::OKALLClick(bool ticked) {
  for (QCheckBox* c : {STPUNI39, STPACQ, STPVEN, STPCOR, STPPROSP, STPRIEP})
    if (c->isEnabled()) c->setChecked(ticked);
}

// Works in one direction: ticking a register brings the Art. 39 register along, but unticking the
// registers does not take it away.
void TWinDLGAUTOSTP::STPACQClick() {
  if (STPUNI39->isEnabled() && (STPACQ->isChecked() || STPVEN->isChecked() || STPCOR->isChecked()))
    STPUNI39->setChecked(true);
}

TBookletChoice TWinDLGAUTOSTP::Choice() const {
  TBookletChoice c;
  c.year = QString::number(BookletYear);
  c.quarterly = QuarterlyLayout;
  // A tick can survive on a month that a change to a quarterly year has hidden, so hidden boxes
  // are filtered out. isHidden is true only for a box hidden explicitly, whereas isVisible would
  // also be false while the window itself is not on screen.
  for (int i = 0; i < 13; ++i) c.periods[i] = PeriodBoxes[i]->isChecked() && !PeriodBoxes[i]->isHidden();
  const std::pair<QCheckBox*, int> kinds[] = {{STPUNI39, kPrintArt39},     {STPACQ, kPrintPurchases},
                                              {STPVEN, kPrintSales},       {STPCOR, kPrintTakings},
                                              {STPPROSP, kPrintVatSummaries}, {STPRIEP, kPrintVatSummaryRegister},
                                              {BROGLACQ, kPrintDraftPurchases}, {BROGLVEN, kPrintDraftSales}};
  for (const auto& [box, kind] : kinds)
    if (box->isChecked() && box->isEnabled()) c.kinds.push_back(kind);
  c.regenerateAll = OKRIGENERA->isChecked();
  return c;
}

// Runs one print of the booklet and reports whether it succeeded. A set AutoPrint replaces all the
// branches below; a kind that no branch handles gives false.
bool TWinDLGAUTOSTP::RunAutoPrint(int kind, const QString& year, int period) {
  if (AutoPrint) return AutoPrint(kind, year, period);
  // Each print on a window of its own, made for the call.
  if (kind >= kPrintPurchases && kind <= kPrintArt39) {
    // Execute is not called on this window, so the preparation it would need is done here by hand,
    // in the same order: form first, then the initial display.
    TWinREGISTRI window;
    window.PrepareForm();
    window.DoInitDisplay();
    return window.AutoPrintPdf(kind, year, period, false);
  }
  if (kind == kPrintVatSummaryRegister) {
    TWinSTPRIEP window;
    window.PrepareForm();
    window.DoInitDisplay();
    return window.AutoPrintPdf(kind, year, period, false);
  }
  if (kind == kPrintVatSummaries && VatSummariesAutoPrint) return VatSummariesAutoPrint(kind, year, period);
  return false;
}

bool TWinDLGAUTOSTP::Generate() {
  // Taken once, so the order, the generation and the viewer at the end all work on the same year
  // and ticks.
  const TBookletChoice choice = Choice();
  const std::vector<std::pair<int, int>> order = BookletPrintOrder(choice);
  if (order.empty()) {
    ShowErrorBox(QStringLiteral("Selezionare i registri e/o i periodi da includere nel fascicolo"));
    return false;
  }
  ProgressOpen(QStringLiteral("Creazione fascicolo registri in corso"), int(order.size()));
  ProgressSetEscEnabled(true);
  TBookletRunners runners;
  runners.print = [this](int kind, const QString& year, int period) { return RunAutoPrint(kind, year, period); };
  runners.step = [](const QString& text) { ProgressStep(text); };
  // The question is asked only after an interruption, because && stops at the first false.
  // StopRequested, when set, replaces both the check and the question.
  runners.stopRequested = [this] {
    if (StopRequested) return StopRequested();
    return ProgressInterrupted() && AskConfirmation(QStringLiteral("Interrompere la generazione del fascicolo?"));
  };
  CompanyContext company = CurrentCompanyContext();
  TBookletResult result;
  const Outcome run = GenerateBooklet(company, choice, runners, &result);
  ProgressSetEscEnabled(false);
  ProgressClose();
  if (!run) ShowErrorBox(run.Message());
  if (result.stopped) ShowErrorBox(QStringLiteral("Generazione fasciolo interrotta"));
  // Runs after a stop or a failure too, since prints completed before it may already have changed
  // the status.
  RefreshStatus();
  if (OpenViewer) OpenViewer(choice.year);
  return bool(run);
}

}  // namespace crv
