/*
 * Prints the VAT summaries and settlements, on request or as an archive PDF. InitFields comes
 * first: it either borrows the calculation of an open settlement window or creates its own, and
 * Run and Report then return the matching pair. RunPrint turns the form's choices into text lines,
 * puts them in a one-column dataset and prints the hidden grid over it. When the pages continue
 * the issued-invoice register, its page counter is read before the print and moved after it,
 * provided that the documents have not changed. AutoPrintPdf sets the form by itself, runs the
 * same print and records the pages in the archive.
 */
#include "vat/windows/vat_summaries_window.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

#include "books/company_context.h"
#include "books/company_values.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "framework/db_grid.h"
#include "framework/form_rows.h"
#include "framework/grid_style.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/tax_payments.h"
#include "printing/engine/band_report.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/printed_content.h"
#include "printing/engine/pdf_document_info.h"
#include "printing/engine/print_archive.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/book_print_run.h"
#include "printing/windows/report_form_rows.h"
#include "vat/engine/settlement_report.h"
#include "vat/engine/settlement_run.h"
#include "vat/windows/settlement_window.h"

namespace crv {
namespace {

// Both the size of the print dataset's column and the length at which RunPrint cuts a line.
constexpr int kLineWidth = 132;
// The value of OKBOLL for "Si". ShowLastPrint writes 0 when there is no activity, which RunPrint
// takes as no.
constexpr int kOkbollYes = -1;

// The settlement period of an archive print period and the period whose
// pages it continues; false when the period does not fit the periodicity.
bool MapArchivePeriod(int period, bool quarterly, int* value, int* lookBack) {
  // Quarters become 1 to 4 by their distance from the first: kFirstQuarterPeriod + 2 gives 3. The
  // annual period becomes 5, its place in the quarterly list. On false, neither output has been
  // written.
  if (quarterly) {
    if (period >= kFirstQuarterPeriod && period <= kLastQuarterPeriod)
      *value = period - kFirstQuarterPeriod + 1;
    else if (period == kAnnualPeriod)
      *value = 5;
    else
      return false;
  } else {
    // Months keep their number, and the annual period becomes 13, the entry after "Dicembre". A
    // quarter's code in a monthly year is turned down.
    if (period >= 1 && period <= 12)
      *value = period;
    else if (period == kAnnualPeriod)
      *value = 13;
    else
      return false;
  }
  *lookBack = IAutoStp::LookBackPeriod(period, quarterly);
  return true;
}

}  // namespace

// Entry i stands for period value i + 1. The first thirteen entries, up to "Annuale", are what the
// constructor and InitFields take with mid(0, 13).
const QStringList& VatSummariesMonthlyPeriods() {
  static const QStringList items = {"Gennaio", "Febbraio", "Marzo",    "Aprile",   "Maggio",  "Giugno",
                                    "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre",
                                    "Annuale", "Liq. 20 Dic"};
  return items;
}

// "Annuale" is value 5 here and 13 in the monthly list, so a value has to be read together with
// the list it came from.
const QStringList& VatSummariesQuarterlyPeriods() {
  static const QStringList items = {"1 Trimestre", "2 Trimestre", "3 Trimestre",
                                    "4 Trimestre", "Annuale",     "Liq. 20 Dic"};
  return items;
}

TWinSTPIVA::TWinSTPIVA(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSTPIVA");
  setWindowTitle(QStringLiteral(" Stampa prospetti e liquidazioni iva"));
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  FormRows r(this, area, 8);
  ANNOREG = r.Text("ANNOREG", QStringLiteral("Anno di competenza"), 4);
  ANNOREG->Required = true;
  MESEREG = r.Choice("MESEREG", QStringLiteral("Periodo"), VatSummariesMonthlyPeriods().mid(0, 13), -1);
  r.Row();
  CODATT = r.LinkedCode("CODATT", QStringLiteral("Attività"), 5, {QStringLiteral("CODATT")});
  // The description edit is not created here: it is the field that the linked code brings with it,
  // and this pointer is a shortcut to it.
  CODATT_DES = CODATT->Link.SyncField1.data();
  OKDEF = r.Shown("OKDEF", QStringLiteral("Def."), 1);
  r.Row();
  OKAUTO = r.Check("OKAUTO", QStringLiteral("Auto ( stampa i prospetti contenenti valori )"));
  r.Row();
  OKACQ = r.Check("OKACQ", QStringLiteral("Prospetto iva acquisti"));
  OKVEN = r.Check("OKVEN", QStringLiteral("Prospetto iva fatture emesse e sospese"));
  r.Row();
  OKCOR = r.Check("OKCOR", QStringLiteral("Prospetto iva corrispettivi"));
  OKCORVEN = r.Check("OKCORVEN", QStringLiteral("Prospetto ventilazione corrispettivi"));
  r.Row();
  OKINFO = r.Check("OKINFO", QStringLiteral("Prospetto informativo"));
  OKLIQATT = r.Check("OKLIQATT", QStringLiteral("Prospetto liquidazione attività"));
  r.Row();
  OKLIQ = r.Check("OKLIQ", QStringLiteral("Calcolo iva a debito o a credito"));
  OKVERS = r.Check("OKVERS", QStringLiteral("Prospetto versamenti"));
  OKUTICRE = r.Check("OKUTICRE", QStringLiteral("Utilizzo credito iva in compensazione"));
  r.Row();
  DATULTSTP = r.Date("DATULTSTP", QStringLiteral("Ultima stampa definitiva del"));
  ULTPAG = r.Text("ULTPAG", QStringLiteral("ultima pagina"), 7);
  ULTPROT = r.Text("ULTPROT", QStringLiteral("ultimo nr."), 6);
  ULTSERIE = r.Text("ULTSERIE", QStringLiteral("serie"), 1);
  r.Row();
  OKBOLL = r.Choice("OKBOLL", QStringLiteral("Stampa in calce\nal sez. [A] registro\nfatture emesse ?"),
                    {QStringLiteral("Si"), QStringLiteral("No")}, 1);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  for (TMEditStr* shown : {OKDEF, CODATT_DES}) shown->setReadOnly(true);

  // One text column, one row for each line of the report. The label is a blank, so the column
  // shows no title.
  STAMPA.FieldDefs().Add(QStringLiteral("RIGA"), ftString, kLineWidth);
  STAMPA.Open();
  STAMPA.FieldByName(QStringLiteral("RIGA"))->DisplayLabel = QStringLiteral(" ");
  // Stays hidden: it is there as the source that PrintGrid prints.
  ListaStampa = new TDBGrid(this);
  ListaStampa->setObjectName("ListaStampa");
  ListaStampa->SetDataSet(&STAMPA);
  StyleGrid(ListaStampa);
  // The lines are plain text whose columns line up by character count, so the font must have a
  // fixed pitch.
  SetGridFont(ListaStampa, QStringLiteral("Courier New"), 8);
  ListaStampa->hide();

  OKAUTO->OnChangeValue = [this](QObject*, bool, bool) { OKAUTOChangeValue(); };
  CODATT->OnChangeValue = [this](QObject*, const QString&, const QString&) { CODATTChangeValue(); };
  ANNOREG->OnChangeValue = [this](QObject*, const QString&, const QString&) { ANNOREGChangeValue(); };
  Config->FocusNEW = ANNOREG;
  resize(720, 460);
}

TWinSTPIVA::~TWinSTPIVA() = default;

// Valid after InitFields, which either finds the settlement window's run or creates one here.
// Report makes the same choice, so the two belong to each other and must switch together.
SettlementRun& TWinSTPIVA::Run() { return SettlementWindowReused ? *SettlementWindow->Run() : *ownRun_; }

SettlementReport& TWinSTPIVA::Report() {
  return SettlementWindowReused ? SettlementWindow->Report() : *ownReport_;
}

// The window is not shown if the company's values cannot be loaded.
void TWinSTPIVA::Execute(const QString& year, int period, bool autoRun) {
  if (!Prepared) PrepareForm();
  if (InitFields(year, period, autoRun)) ShowModal();
}

// The value comes last, since clearing the list loses the selection.
void TWinSTPIVA::SetPeriodList(const QStringList& items, int value) {
  MESEREG->clear();
  MESEREG->addItems(items);
  MESEREG->SetValue(value);
}

// Loads the company, decides whose calculation is used and fills the form from the start. It
// returns false when the company's values cannot be loaded.
bool TWinSTPIVA::InitFields(const QString& year, int period, bool autoRun) {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  company_ = std::make_unique<CompanyContext>(CurrentCompanyContext());
  // The window alone is not enough: without a run it has no settlement to offer, and this form
  // then needs its own.
  SettlementWindowReused = SettlementWindow != nullptr && SettlementWindow->Run() != nullptr;
  if (!SettlementWindowReused) {
    ownRun_ = std::make_unique<SettlementRun>(*company_);
    ownReport_ = std::make_unique<SettlementReport>();
    ownReport_->Attach(*ownRun_);
  }
  if (!Prepared) PrepareForm();
  // Holds back the year and activity handlers, which would otherwise read the last print from a
  // half-filled form. OKAUTOChangeValue has no such test.
  filling_ = true;
  DoInitDisplay();
  for (TMCheckBox* check : {OKAUTO, OKACQ, OKVEN, OKCOR, OKCORVEN, OKINFO, OKLIQATT, OKLIQ, OKVERS, OKUTICRE})
    check->SetValue(false);
  for (TMEditStr* edit : {ANNOREG, CODATT, CODATT_DES, OKDEF, ULTPAG, ULTPROT, ULTSERIE}) edit->SetValue(QString());
  DATULTSTP->SetValue(QDate());
  if (SettlementWindowReused) {
    TWinDlgCalcIva& w = *SettlementWindow;
    ANNOREG->SetValue(w.ANNOREG->Value());
    // The year is locked, because the print takes its figures from the settlement calculated in
    // the other window.
    ANNOREG->setReadOnly(true);
    QStringList items;
    for (int i = 0; i < w.MESEREG->count(); ++i) items << w.MESEREG->itemText(i);
    SetPeriodList(items, w.MESEREG->Value());
    CODATT->SetValue(w.CODATT->Value().trimmed());
    OKDEF->SetValue(w.OKDEF->Value());
    // For all activities together the summaries of the single registers are left off, and the
    // settlement is chosen, with the payments if the annual period is shown.
    if (w.Run()->AllActivities) {
      OKAUTO->SetValue(false);
      OKLIQ->SetValue(true);
      OKVERS->SetValue(w.Run()->AnnualPeriodShown);
      CODATT_DES->SetValue(kAllActivitiesDescription);
    } else {
      CODATT_DES->SetValue(w.CODATT_DES->Value());
      OKAUTO->SetValue(true);
    }
  } else {
    ANNOREG->setReadOnly(false);
    ANNOREG->SetValue(year.isEmpty() ? QString::number(company_->Today().year()) : year);
    const bool quarterly = IsQuarterlyVatYear(*company_, ANNOREG->Value());
    // A period of 0 or -1 becomes 1, the first entry of either list.
    SetPeriodList(quarterly ? VatSummariesQuarterlyPeriods() : VatSummariesMonthlyPeriods().mid(0, 13),
                  std::max(1, period));
    CODATT_DES->SetValue(kAllActivitiesDescription);
    if (autoRun) {
      OKAUTO->SetValue(true);
      OKLIQ->SetValue(true);
      OKVERS->SetValue(true);
    }
  }
  filling_ = false;
  // The two refreshes held back above are done now. This one overwrites the six boxes that OKAUTO
  // governs, so a value set in them earlier would be lost.
  OKAUTOChangeValue();
  ShowLastPrint();
  return true;
}

// Six boxes follow OKAUTO. Switching it off unticks them and lets the operator choose, while
// OKLIQ, OKVERS and OKUTICRE keep their values.
void TWinSTPIVA::OKAUTOChangeValue() {
  const bool on = OKAUTO->Value();
  for (TMCheckBox* check : {OKACQ, OKVEN, OKCOR, OKCORVEN, OKLIQATT, OKINFO}) {
    check->SetValue(on);
    check->setEnabled(!on);
  }
}

void TWinSTPIVA::CODATTChangeValue() {
  if (filling_) return;
  // An empty code means all activities, so the description is written here.
  if (CODATT->Value().trimmed().isEmpty()) CODATT_DES->SetValue(kAllActivitiesDescription);
  ShowLastPrint();
}

void TWinSTPIVA::ANNOREGChangeValue() {
  if (filling_) return;
  ShowLastPrint();
  // A borrowed settlement keeps the period list copied from its window, and without a company the
  // periodicity cannot be known.
  if (SettlementWindowReused || !company_) return;
  const bool quarterly = IsQuarterlyVatYear(*company_, ANNOREG->Value().trimmed());
  if ((quarterly && MESEREG->count() > 5) || (!quarterly && MESEREG->count() < 13))
    SetPeriodList(quarterly ? VatSummariesQuarterlyPeriods() : VatSummariesMonthlyPeriods(), 1);
}

// Shows where the register stopped for the chosen activity and year. Without an activity there is
// no single register to continue, so the fields are emptied and the print at its foot is switched
// off.
void TWinSTPIVA::ShowLastPrint() {
  if (!company_) return;
  const QString activity = CODATT->Value().trimmed();
  if (activity.isEmpty()) {
    for (TMEditStr* edit : {ULTPAG, ULTPROT, ULTSERIE}) edit->SetValue(QString());
    DATULTSTP->SetValue(QDate());
    OKBOLL->SetValue(0);
    OKBOLL->setEnabled(false);
    ULTPAG->setEnabled(false);
    return;
  }
  OKBOLL->setEnabled(true);
  ULTPAG->setEnabled(true);
  TRecSezionali row = SalesRegisterKey();
  // If no numbering is found the fields are emptied, so that those of another activity or year do
  // not stay on the form.
  if (!numbering_.Show({DATULTSTP, ULTPAG, ULTPROT, ULTSERIE}, row)) {
    for (TMEditStr* edit : {ULTPAG, ULTPROT, ULTSERIE}) edit->SetValue(QString());
    DATULTSTP->SetValue(QDate());
  }
}

// Section A of the issued-invoice register, for the activity and year on the form. The last print
// shown and the page count read by RunPrint both use this key, so they speak of the same register.
TRecSezionali TWinSTPIVA::SalesRegisterKey() const {
  TRecSezionali key;
  key.CODATT = CODATT->Value().trimmed();
  key.TIPOREG = QStringLiteral("2");
  key.SEZ = QStringLiteral("A");
  key.ANNO = ANNOREG->Value().trimmed();
  return key;
}

// A copy of the controls taken at one moment. The building of the lines works from it and does not
// read the form's choices again.
VatSummariesChoice TWinSTPIVA::Choice() const {
  VatSummariesChoice c;
  c.year = ANNOREG->Value().trimmed();
  c.periodValue = MESEREG->Value();
  c.activity = CODATT->Value().trimmed();
  c.activityDescription = CODATT_DES->Value().trimmed();
  c.OKAUTO = OKAUTO->Value();
  c.OKACQ = OKACQ->Value();
  c.OKVEN = OKVEN->Value();
  c.OKCOR = OKCOR->Value();
  c.OKCORVEN = OKCORVEN->Value();
  c.OKINFO = OKINFO->Value();
  c.OKLIQATT = OKLIQATT->Value();
  c.OKLIQ = OKLIQ->Value();
  c.OKVERS = OKVERS->Value();
  c.OKUTICRE = OKUTICRE->Value();
  return c;
}

// Returns false on every path, after a completed print as well. Nothing is printed until the
// required fields are filled and the operator has agreed.
bool TWinSTPIVA::ConfirmNew() {
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  if (!AskConfirmation(QStringLiteral("Conferma ed esegui la stampa"))) return false;
  RunPrint(false, QString());
  return false;
}

// True means that pages came out and that the register's counter, if it had to move, was moved. A
// failed build and an empty report both give false, and printFailed_ lets AutoPrintPdf tell them
// apart.
bool TWinSTPIVA::RunPrint(bool toPdf, const QString& pdfFile) {
  // Reset before the first possible return, so that an early end leaves no counts from the print
  // before.
  PagesPrinted = 0;
  ActivitiesPrinted = 0;
  printFailed_ = false;
  STAMPA.EmptyTable();
  if (!company_) company_ = std::make_unique<CompanyContext>(CurrentCompanyContext());
  const bool continueBook = OKBOLL->Value() == kOkbollYes;
  // The register's pages as they stand when the print begins: read again,
  // another workstation may have printed the register since they were shown.
  TBookStart start;
  if (continueBook) {
    // A booklet or archive print reads the register's state by itself, while a print by hand also
    // passes the fields shown on the form.
    const Outcome started = BookletRunning || continuePages_
                                ? ReadBookStart(*company_, nullptr, SalesRegisterKey(), QString(), &start)
                                : numbering_.Refresh(*company_, nullptr, {DATULTSTP, ULTPAG, ULTPROT, ULTSERIE},
                                                     nullptr, SalesRegisterKey(), QString(), &start);
    if (!started) {
      printFailed_ = true;
      ShowErrorBox(started.Message());
      return false;
    }
  }

  // The pages on the register show the period's documents as they are
  // read now; the counter moves only while they still stand so.
  QByteArray documents;
  const int storedCode = Run().CodeOf(ANNOREG->Value().trimmed(), MESEREG->Value());
  // Taken before the lines are built, so that a document altered during the build or the print
  // makes the later comparison fail.
  if (continueBook)
    if (const Outcome read = ReadPeriodDocuments(*company_, ANNOREG->Value(), storedCode, &documents); !read) {
      printFailed_ = true;
      ShowErrorBox(read.Message());
      return false;
    }
  VatSummariesLines built;
  const Outcome r = BuildVatSummaries(*company_, Run(), Report(), Choice(), &built);
  // These results are taken over before the outcome is examined, so a build that fails still
  // leaves them on the form.
  ActivitiesPrinted = built.activitiesPrinted;
  if (built.definitiveKnown) OKDEF->SetValue(built.definitive);
  if (!r) {
    printFailed_ = true;
    ShowErrorBox(r.Message());
    return false;
  }
  // An empty period is reported but is not a failure: printFailed_ stays false, and an archive
  // print goes on to record zero pages.
  if (!built.any) {
    ShowErrorBox(kNothingToPrintSummaries);
    return false;
  }

  for (const QString& line : built.lines) {
    STAMPA.Append();
    // Cut to the column's width, so a line of 140 characters loses its last 8.
    STAMPA.FieldByName(QStringLiteral("RIGA"))->SetAsString(line.left(kLineWidth));
    STAMPA.Post();
  }
  STAMPA.First();
  FitGridColumns(*ListaStampa, STAMPA);

  // The sources of the first page exclude each other in this order: register, archive, booklet.
  // With none of them the offset stays as the report has it. A register whose last page is 40
  // gives an offset of 40.
  TAutoGroup report;
  // At the register's foot the pages run on from the register; an archive
  // copy's from the archive's.
  if (continueBook)
    report.FirstPageOffset = start.LastPage();
  else if (continuePages_)
    report.FirstPageOffset = archiveStart_;
  else if (BookletRunning)
    report.FirstPageOffset = LastPageOfText(ULTPAG->Value());
  report.Customize = [](TBandReport& band) { band.summary.enabled = false; };
  // Held outside the block that creates it, so the archive's options last through both the choice
  // of options and the print, and end with this method.
  std::optional<TArchivePdfOptionsScope> preset;
  if (toPdf && !pdfFile.isEmpty()) {
    preset.emplace();
    report.PdfFileName = pdfFile;
  }
  const QString title = VatSummariesTitle(MESEREG->currentText(), ANNOREG->Value().trimmed(), built.activityTitle);
  // A cancelled options dialog prints nothing.
  if (!ChooseBookPrintOptions(!report.PdfFileName.isEmpty(), {}, OptionsRunner)) return false;
  bool printed = false;
  {
    TOptionsChosenScope chosen;
    printed = report.PrintGrid(*ListaStampa, title);
  }
  if (!printed) {
    // A failure has been shown.
    printFailed_ = toPdf;
    return false;
  }
  PagesPrinted = report.PagesPrinted;
  // The counter moves after the pages are out. If it cannot be moved the result is false, although
  // PagesPrinted already holds the number printed.
  if (continueBook && PagesPrinted > 0 && !AdvancePageCounter(start, storedCode, documents)) return false;
  return PagesPrinted > 0;
}

// The issued-invoice register's page counter moves by the pages printed at
// its foot.
bool TWinSTPIVA::AdvancePageCounter(const TBookStart& start, int storedCode, const QByteArray& documents) {
  const QString year = ANNOREG->Value();
  // Handed to AdvanceBookPages as the condition for moving the counter: it reads the documents
  // again and compares them byte by byte with the copy taken before the print. It captures by
  // reference, so it must not be kept beyond this call.
  const auto stillAsPrinted = [this, &year, storedCode, &documents]() -> Outcome {
    QByteArray now;
    if (Outcome read = ReadPeriodDocuments(*company_, year, storedCode, &now); !read) return read;
    return now == documents ? Outcome::Success() : PrintChangedMeanwhile();
  };
  if (Outcome stored = AdvanceBookPages(*company_, start, PagesPrinted, stillAsPrinted); !stored) {
    ShowErrorBox(stored.Message());
    return false;
  }
  // Brings the new last page onto the form, ready for another print.
  ShowLastPrint();
  return true;
}

// Makes the archive PDF of one period without showing the window. Other kinds of print, the
// advance period and a period that does not fit the year's periodicity give false. A period with
// nothing to print gives true.
bool TWinSTPIVA::AutoPrintPdf(int kind, const QString& year, int period, bool /*definitive*/) {
  if (kind != kPrintVatSummaries || period == kAdvancePeriod) return false;
  const TAutoPrint print{kPrintVatSummaries, year, period, QString(), QString()};
  const QString title = IAutoStp::GetRegisterTitle(kPrintVatSummaries);
  if (IAutoStp::GetPdfFileName(print).isEmpty()) return false;
  // Dropped before InitFields, which then cannot borrow a settlement on screen and calculates with
  // a run of its own.
  SettlementWindow = nullptr;
  SettlementWindowReused = false;
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  CompanyContext company = CurrentCompanyContext();
  int value = 0, lookBack = 0;
  if (!MapArchivePeriod(period, IsQuarterlyVatYear(company, year), &value, &lookBack)) return false;

  if (!InitFields(year, value, false)) return false;
  // Set after InitFields, because that is where the run is created.
  Run().BookletRun = BookletRunning;
  OKAUTO->SetValue(true);
  OKAUTOChangeValue();
  OKLIQ->SetValue(true);
  // The payments and the use of the credit go with the annual print, and the other periods leave
  // them out.
  OKVERS->SetValue(period == kAnnualPeriod);
  OKUTICRE->SetValue(period == kAnnualPeriod);
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;

  const TRecPageInfo earlier = IAutoStp::FindEarlierPages(*company_, print, lookBack);
  // Where no earlier pages are recorded the count starts from 0. If they ended at page 12, this
  // print continues from 12 and the record below stores the same start.
  const int start = earlier.Found ? earlier.LastPage : 0;
  archiveStart_ = start;
  PagesPrinted = 0;
  const QString file = IAutoStp::GetArchiveFile(print);
  // Makes RunPrint use archiveStart_. It is switched off straight afterwards, so a later print by
  // hand does not continue the archive's pages.
  continuePages_ = true;
  // The returned value is not used, since false would also cover an empty period. printFailed_ and
  // PagesPrinted give the finer answer.
  RunPrint(true, file);
  continuePages_ = false;
  SetStatus(sfUNDO);
  if (printFailed_) return false;
  // Pages are recorded only for a file that is there.
  if (PagesPrinted > 0 && !QFile::exists(file)) {
    ShowErrorBox(QStringLiteral("Impossibile scrivere il file ") + file);
    return false;
  }
  if (Outcome stored = IAutoStp::StorePageInfo(*company_, print, start, PagesPrinted); !stored) {
    ShowErrorBox(stored.Message());
    return false;
  }
  // With zero pages the period has been recorded, but there is no new file to put document
  // information into.
  if (PagesPrinted == 0) return true;
  // The name from the registry is preferred, and the current company's name stands in when that is
  // empty.
  const QString companyName = CompanyRegistryName.isEmpty() ? CurrentCompanyName : CompanyRegistryName;
  const Outcome info = SetPdfDocumentInfo(
      file, OfficialPrintInfo(title, OperatorName, CompanyTaxCode, companyName, company_->Now()));
  if (!info) {
    ShowErrorBox(info.Message());
    return false;
  }
  return true;
}

}  // namespace crv
