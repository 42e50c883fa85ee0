/*
 * Builds the lines of the VAT summary register for a month or quarter, shows them in a one-column
 * grid and prints that same grid. ShowLastPrint follows a change of year or print type and sets
 * the periodicity, the periods offered and the numbering shown, from which Choice is then filled.
 * BuildLines has to run before PrintLines, which prints what TabRiep holds and stores builtLines_.
 * StartBook reads the numbering again just before printing, and a definitive print is stored only
 * when pages came out. AutoPrintPdf drives the same fields and methods for an archive copy, with
 * archiveStart_ in place of the book's numbering.
 */
#include "printing/windows/vat_summary_register_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_values.h"
#include "common/run_values.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/document_archive.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/tax_payments.h"
#include "printing/engine/archive_print.h"
#include "printing/engine/print_archive.h"
#include "printing/engine/print_options.h"
#include "printing/engine/vat_register_print.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/book_print_fields.h"
#include "printing/windows/book_print_run.h"
#include "printing/windows/print_requests.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

TWinSTPRIEP::TWinSTPRIEP(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSTPRIEP");
  setWindowTitle(QStringLiteral("Stampa registro riepilogativo iva"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("STPRIEP");
  Config->ClassPrint = QStringLiteral("STPRIEP");
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  ANNO = r.Text("ANNO", QStringLiteral("Anno"), 4);
  ANNO->SetInputType(esTextNum);
  ANNO->Required = true;
  MESEREG = r.Choice("MESEREG", QStringLiteral("Periodo"), SummaryPeriodNames(false), -1);
  TIPOSTAMPA = r.Choice("TIPOSTAMPA", QStringLiteral("Tipo stampa"),
                        {QStringLiteral("Consulta dati a video"), QStringLiteral("Stampa di prova"),
                         QStringLiteral("Stampa definitiva"), QStringLiteral("Definitiva su reg. Art. 39")});
  r.Row();
  DATULTSTP = r.Date("DATULTSTP", QStringLiteral("Ultima stampa sul bollato"));
  DATULTSTP->SetReadOnlyStyle();
  ULTPAG = r.Text("ULTPAG", QStringLiteral("Nr. pagina"), 7);
  ULTPROT = r.Text("ULTPROT", QStringLiteral("Numero"), 6);
  ULTPROT->SetReadOnlyStyle();
  ULTSERIE = r.Text("ULTSERIE", QString(), 1);
  ULTSERIE->SetReadOnlyStyle();
  r.Row();
  CODREG = r.MultiCompanyRegister(&MULTIREG_DES, &PAGINI, [this](const QString& book, int used) {
    numbering_.BookProposed(book, used);
  });
  r.Row();
  TabRiep.FieldDefs().Add(QStringLiteral("RIGA"), ftString, 80);
  TabRiep.Open();
  TabRiep.Fields(0)->DisplayLabel = QStringLiteral(" ");
  Lista = new TDBGrid(area);
  Lista->setObjectName("Lista");
  Lista->SetDataSet(&TabRiep);
  StyleGrid(Lista);
  // RIGA holds a whole register line as one text, so only a fixed-pitch font keeps the amounts
  // under each other.
  SetGridFont(Lista, QStringLiteral("Courier New"), 9);
  r.Layout()->addWidget(Lista, 1);
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  Config->FocusNEW = ANNO;
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowLastPrint(); };
  // This only warns: abort is left alone, so an earlier year can still be chosen. Text that is not
  // a number gives 0 and raises no box.
  ANNO->OnValid = [this](QObject*, bool&) {
    if (!Config->EditMode()) return;
    const int year = ANNO->Value().trimmed().toInt();
    if (year > 0 && year < CurrentCompanyContext().FiscalYear())
      ShowErrorBox(QStringLiteral("Anno inferiore all'esercizio fiscale corrente ..."));
  };
  TIPOSTAMPA->OnChangeValue = [this](QObject*, int, int) { ShowLastPrint(); };
  TIPOSTAMPA->OnValid = [this](QObject*, bool& abort) {
    // Value 3 is the last entry, the definitive print on the art. 39 register; it is refused
    // unless the company has OKREGUNI set.
    if (Config->EditMode() && TIPOSTAMPA->Value() == 3 && !CurrentCompanyContext().Paracon().OKREGUNI) {
      ShowErrorBox(QStringLiteral("Registro iva unico Art.39\rNon previsto per la ditta corrente"));
      abort = true;
    }
  };
  resize(760, 560);
}

TWinSTPRIEP::~TWinSTPRIEP() = default;

void TWinSTPRIEP::InitDisplay() {
  TWinNormal::InitDisplay();
  const TRecParacon p = CurrentCompanyContext().Paracon();
  for (TMEdit* e : std::initializer_list<TMEdit*>{CODREG, PAGINI}) {
    if (p.OKMULTIAZ || p.OKMULTIAZIVA)
      e->EnableField();
    else
      e->DisableField();
  }
  if (ANNO->Value().isEmpty()) ANNO->SetValue(QString::number(p.ANNOFISCALE));
  TIPOSTAMPA->SetValue(0);
  ShowLastPrint();
  SaveKeyState();
  UpdateKeyPanel();
}

SummaryRegisterChoice TWinSTPRIEP::Choice() const {
  SummaryRegisterChoice c;
  c.ANNO = ANNO->Value().trimmed();
  // Periods count from 1 within the year's periodicity, so the first quarter is 1 here and not 13
  // as in AutoPrintPdf. With nothing selected the first period is taken.
  c.period = std::max(1, MESEREG->Value());
  // This is the periodicity found by the last ShowLastPrint, so the year must have passed through
  // it before Choice is read.
  c.quarterly = quarterly_;
  c.TIPOSTAMPA = TIPOSTAMPA->Value();
  c.CODREG = CODREG->Value().trimmed();
  return c;
}

void TWinSTPRIEP::ShowLastPrint() {
  if (ANNO->Value().trimmed().isEmpty()) return;
  // Months or quarters as the year's VAT periodicity has them.
  quarterly_ = IsQuarterlyVatYear(CurrentCompanyContext(), ANNO->Value().trimmed());
  const QStringList periods = SummaryPeriodNames(quarterly_);
  // The box is refilled only when the number of periods differs; another year of the same
  // periodicity keeps the selection, which is handed to ProposedSummaryPeriod below.
  if (MESEREG->count() != periods.size()) {
    MESEREG->clear();
    MESEREG->addItems(periods);
  }
  Lista->setVisible(TIPOSTAMPA->Value() == 0);
  TRecSezionali progressives;
  // Activity and section are both "*", so the progressives of this register are told apart by
  // register code and year alone.
  progressives.CODATT = QStringLiteral("*");
  progressives.TIPOREG = SummaryRegisterCode(TIPOSTAMPA->Value());
  progressives.SEZ = QStringLiteral("*");
  progressives.ANNO = ANNO->Value().trimmed();
  if (!numbering_.Show({DATULTSTP, ULTPAG, ULTPROT, ULTSERIE}, progressives)) return;
  MESEREG->SetValue(ProposedSummaryPeriod(progressives.STPDATREG, progressives.ANNO.toInt(), quarterly_,
                                          std::max(1, MESEREG->Value())));
}

// A failed build returns before TabRiep and builtLines_ are touched, so both still hold the
// previous lines.
bool TWinSTPRIEP::BuildLines() {
  CompanyContext company = CurrentCompanyContext();
  QStringList lines;
  if (Outcome built = BuildSummaryRegisterLines(company, Choice(), &lines); !built) {
    ShowErrorBox(built.Message());
    return false;
  }
  builtLines_ = lines;
  TabRiep.DisableControls();
  TabRiep.EmptyTable();
  for (const QString& line : lines) {
    TabRiep.Append();
    TabRiep.FieldByName(QStringLiteral("RIGA"))->SetAsString(line);
    TabRiep.Post();
  }
  TabRiep.First();
  TabRiep.EnableControls();
  FitGridColumns(*Lista, TabRiep);
  return true;
}

bool TWinSTPRIEP::ConfirmNew() {
  // The field being edited is committed first, so that Choice reads what the operator has just
  // typed.
  if (!CommitCurrentField()) return false;
  if (!AskConfirmation(QStringLiteral("Stampa registro riepilogativo iva ?"))) return false;
  if (!BuildLines()) return false;
  // Type 0 is the consultation on screen and ends with the grid filled.
  if (TIPOSTAMPA->Value() > 0) PrintLines(false);
  return false;
}

// Fills choice->start with the numbering the print runs on from. A definitive print stops only if
// the book moved and the chosen period is already covered: with the book now at 31 March, March is
// refused because it ends on that date, while April goes on with the fresh numbering.
Outcome TWinSTPRIEP::StartBook(bool definitive, SummaryRegisterChoice* choice) {
  // An archive copy runs on from the archive's pages.
  if (archiveStart_) {
    choice->start.typed.lastPage = *archiveStart_;
    return Outcome::Success();
  }
  CompanyContext company = CurrentCompanyContext();
  TMAdoConnection* global = DataControl ? &DataControl->DBGlobal : nullptr;
  const TRecParacon& p = company.Paracon();
  // A shared book is named only for a definitive print of a company with one of the two
  // multi-company flags; otherwise the name stays empty.
  const QString book = definitive && (p.OKMULTIAZ || p.OKMULTIAZIVA) ? choice->CODREG : QString();
  bool moved = false;
  if (Outcome read = numbering_.Refresh(company, global, {DATULTSTP, ULTPAG, ULTPROT, ULTSERIE}, PAGINI,
                                        SummaryRegisterBookKey(*choice), book, &choice->start, &moved);
      !read)
    return read;
  // A period another workstation printed meanwhile is not printed twice
  // unasked: the window shows the book as it is now and keeps the period
  // the operator chose, for him to look at both again.
  if (definitive && moved && choice->start.progressives.STPDATREG.isValid() &&
      SummaryPeriodEnd(choice->ANNO.toInt(), choice->period, choice->quarterly) <=
          choice->start.progressives.STPDATREG)
    return BookPrintedElsewhere();
  return Outcome::Success();
}

// Returns true only when pages came out and, for a definitive print, were stored. If the store
// fails the result is false, but PagesPrinted still tells how many pages went out.
bool TWinSTPRIEP::PrintLines(bool reprint, const QString& pdfFile) {
  PagesPrinted = 0;
  if (TabRiep.RecordCount() == 0) return false;
  SummaryRegisterChoice choice = Choice();
  // Types 2 and 3 are the definitive ones. A reprint of them counts as not definitive, so it
  // neither stops on a moved book nor stores anything.
  const bool definitive = !reprint && choice.TIPOSTAMPA >= 2;
  // This comes before the options and the pages because choice.start feeds both the page offset
  // and the store.
  if (Outcome started = StartBook(definitive, &choice); !started) {
    ShowErrorBox(started.Message());
    return false;
  }
  if (!ChooseBookPrintOptions(
          !pdfFile.isEmpty(), [definitive](TPrintOptions& options) { options.DefinitivePrint = definitive; },
          OptionsRunner))
    return false;
  TAutoGroup report;
  report.PdfFileName = pdfFile;
  // The offset is the last page already used, not the first new one.
  report.FirstPageOffset = choice.start.LastPage();
  bool printed = false;
  {
    TOptionsChosenScope chosen;
    printed = report.PrintGrid(*Lista, SummaryRegisterTitle(choice));
  }
  PagesPrinted = printed ? report.PagesOut : 0;
  // With no page out nothing is stored, so an abandoned print does not advance the book.
  if (definitive && PagesPrinted > 0) {
    CompanyContext company = CurrentCompanyContext();
    if (Outcome stored = StoreSummaryRegisterPrint(company, DataControl ? &DataControl->DBGlobal : nullptr, choice,
                                                   builtLines_, PagesPrinted);
        !stored) {
      ShowErrorBox(stored.Message());
      return false;
    }
    ShowLastPrint();
  }
  return PagesPrinted > 0;
}

bool TWinSTPRIEP::AutoPrintPdf(int kind, const QString& year, int period, bool /*definitive*/) {
  if (kind != kPrintVatSummaryRegister) return false;
  CompanyContext company = CurrentCompanyContext();
  const bool quarterly = IsQuarterlyVatYear(company, year.trimmed());
  // The period must match the year's own periodicity: 3 is refused in a quarterly year and 14 in a
  // monthly one.
  const bool fits = quarterly ? period >= kFirstQuarterPeriod && period <= kLastQuarterPeriod
                              : period >= 1 && period <= 12;
  if (!fits) return false;
  const TAutoPrint print{kind, year.trimmed(), period, QString(), QString()};
  const QString title = IAutoStp::GetRegisterTitle(kind);
  // A print without an archive file name is refused here, before the window's fields are changed.
  if (IAutoStp::GetPdfFileName(print).isEmpty()) return false;

  ANNO->SetValue(year.trimmed());
  // The order matters: this call refills the period box and may propose a period of its own, as
  // may the change of print type, so MESEREG is set last.
  ShowLastPrint();  // the months or quarters of the year
  TIPOSTAMPA->SetValue(1);
  // Quarters 13-16 become 1-4 in the box: 14 gives 14 - 13 + 1 = 2.
  MESEREG->SetValue(quarterly ? period - kFirstQuarterPeriod + 1 : period);
  if (!CommitCurrentField()) return false;
  if (!BuildLines()) return false;

  const PdfDocumentInfo info =
      OfficialPrintInfo(title, OperatorName, CompanyTaxCode,
                        CompanyRegistryName.isEmpty() ? CurrentCompanyName : CompanyRegistryName, company.Now());
  const Outcome filed = ArchiveOfficialPrint(
      company, print, IAutoStp::LookBackPeriod(period, quarterly), info,
      [this](const QString& file, int* startPage, int* pages) {
        // A register without lines is no failure; *pages is left as it was received.
        if (TabRiep.RecordCount() == 0) return Outcome::Success();
        TArchivePdfOptionsScope options;
        // Set only around PrintLines, so that a later print from the window takes its numbering
        // from the book again.
        archiveStart_ = *startPage;
        const bool printed = PrintLines(false, file);
        archiveStart_.reset();
        if (!printed || PagesPrinted == 0)
          return Outcome::Failure(QStringLiteral("Impossibile scrivere il file ") + file);
        *pages = PagesPrinted;
        return Outcome::Success();
      });
  if (!filed) {
    ShowErrorBox(filed.Message());
    return false;
  }
  return true;
}

}  // namespace crv
