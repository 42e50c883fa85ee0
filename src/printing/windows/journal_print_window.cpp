/*
 * Collects the choices for the general journal or the draft listing of entries, checks them and
 * runs the print. ApplyChoice keeps the enabled fields and the title in line with the type, centre
 * and stamped-book choices, and ShowLastPrint fills in the numbering through numbering_. RunPrint
 * freezes the fields into a JournalChoice, lets StartBook find where numbering begins, and passes
 * RunBookPrint a set of steps built around one TJournalPrint.
 */
#include "printing/windows/journal_print_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/document_archive.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/book_print_fields.h"
#include "printing/windows/book_print_run.h"
#include "printing/windows/print_requests.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

TWinSTPGIO::TWinSTPGIO(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSTPGIO");
  setWindowTitle(QStringLiteral("Stampa giornale di contabilità"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("STPGIO");
  Config->ClassPrint = QStringLiteral("STPGIO");
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  SELREG = r.Radio("SELREG", QStringLiteral(" Tipo stampa .."),
                   {QStringLiteral("&0 - Nessuna scelta ..."), QStringLiteral("&1 - Giornale di contabilità"),
                    QStringLiteral("&2 - Brogliaccio movimenti di generale")});
  DESREG = r.TitlePanel();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro"), 5, QStringLiteral("CENTRI"), &CENTRI_DES);
  ANNO = r.Text("ANNO", QStringLiteral("Anno"), 4);
  ANNO->SetInputType(esTextNum);
  ANNO->Required = true;
  r.Row();
  DAT1 = r.Date("DAT1", QStringLiteral("dalla data"));
  DAT1->Required = true;
  DAT2 = r.Date("DAT2", QStringLiteral("alla data"));
  DAT2->Required = true;
  OKBOLL = r.Choice("OKBOLL", QStringLiteral("Bollato ?"), {QStringLiteral("Si"), QStringLiteral("No")}, 1);
  OKPROVV = r.Choice("OKPROVV", QStringLiteral("Scritture provvisorie"),
                     {QStringLiteral("Si"), QStringLiteral("No"), QStringLiteral("Solo provvis.")}, 1);
  r.Row();
  DATULTSTP = r.Date("DATULTSTP", QStringLiteral("Ultima stampa sul bollato"));
  DATULTSTP->SetReadOnlyStyle();
  ULTPAG = r.Text("ULTPAG", QStringLiteral("Nr. pagina"), 7);
  ULTPROT = r.Text("ULTPROT", QStringLiteral("Nr. movimento"), 9);
  r.Row();
  // When a register is proposed, its code and its used count go to numbering_, the same object
  // that StartBook later asks to refresh the numbering.
  CODREG = r.MultiCompanyRegister(&MULTIREG_DES, &PAGINI, [this](const QString& book, int used) {
    numbering_.BookProposed(book, used);
  });
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  Config->FocusNEW = SELREG;
  SELREG->OnChangeValue = [this](QObject*, int, int) { ApplyChoice(); };
  OKBOLL->OnChangeValue = [this](QObject*, int, int) { ApplyChoice(); };
  // A blank centre means all centres, and the description says so. ApplyChoice must follow,
  // because a filled centre rules out the stamped book.
  CODCENTRO->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    if (value.trimmed().isEmpty()) CENTRI_DES->SetValue(QStringLiteral("Tutti ..."));
    ApplyChoice();
  };
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowLastPrint(); };
  // A year the company has no books for is refused where it is typed.
  ANNO->OnDepart = [this](QObject*, bool& abort) {
    // If the departure is already refused, the year is not checked, which avoids a second message.
    if (abort) return;
    CompanyContext company = CurrentCompanyContext();
    if (Outcome year = CheckJournalYear(company, ANNO->Value()); !year) {
      ShowErrorBox(year.Message());
      abort = true;
    }
  };
  resize(760, 420);
}

TWinSTPGIO::~TWinSTPGIO() = default;

void TWinSTPGIO::InitDisplay() {
  TWinNormal::InitDisplay();
  const TRecParacon p = CurrentCompanyContext().Paracon();
  SELREG->SetValue(0);
  OKBOLL->SetValue(0);
  OKPROVV->SetValue(-1);
  if (ANNO->Value().isEmpty()) ANNO->SetValue(QString::number(p.ANNOFISCALE));
  if (CODCENTRO->Value().isEmpty()) CENTRI_DES->SetValue(QStringLiteral("Tutti ..."));
  ApplyChoice();
  SaveKeyState();
  UpdateKeyPanel();
}

// The stamped book and its register fields are open only for the journal (type 1) with no centre
// chosen; the register fields also need the multi-company option.
void TWinSTPGIO::ApplyChoice() {
  const int k = SELREG->Value();
  const bool multi = CurrentCompanyContext().Paracon().OKMULTIAZ;
  const bool centre = !CODCENTRO->Value().trimmed().isEmpty();
  SetFieldEnabled(CODCENTRO, k == 1 || k == 2);
  const bool book = k == 1 && !centre;
  // Reset before the title is worked out: with type 1, the stamped book chosen and a centre then
  // typed, the value drops from -1 to 0 and the title becomes the trial one.
  if (!book) OKBOLL->SetValue(0);
  OKBOLL->setEnabled(book);
  SetFieldEnabled(CODREG, multi && book);
  SetFieldEnabled(PAGINI, multi && book);
  const BookTitleKind kind = k != 1                  ? BookTitleKind::Listing
                             : OKBOLL->Value() == -1 ? BookTitleKind::Definitive
                                                     : BookTitleKind::Trial;
  ShowBookTitle(DESREG, JournalTitle(k), kind);
  ShowLastPrint();
}

void TWinSTPGIO::ShowLastPrint() {
  // With no type chosen there is no book to describe, so the three fields are emptied instead of
  // keeping the previous values.
  if (SELREG->Value() == 0) {
    DATULTSTP->SetValue(QDate());
    ULTPAG->SetValue(QString());
    ULTPROT->SetValue(QString());
    return;
  }
  // The journal is looked up under register type 5 and the typed year, with an asterisk for
  // activity and section. The year is part of the key, which is why a change of ANNO calls this
  // method.
  TRecSezionali progressives;
  progressives.CODATT = QStringLiteral("*");
  progressives.TIPOREG = QStringLiteral("5");
  progressives.SEZ = QStringLiteral("*");
  progressives.ANNO = ANNO->Value().trimmed();
  numbering_.Show({DATULTSTP, ULTPAG, ULTPROT}, progressives);
}

JournalChoice TWinSTPGIO::Choice() const {
  JournalChoice c;
  c.kind = SELREG->Value();
  c.CODCENTRO = CODCENTRO->Value().trimmed();
  c.CENTRI_DES = CENTRI_DES->Value().trimmed();
  c.ANNO = ANNO->Value().trimmed();
  c.DAT1 = DAT1->Date();
  c.DAT2 = DAT2->Date();
  c.definitive = OKBOLL->Value() == -1;
  c.OKPROVV = OKPROVV->Value();
  c.CODREG = CODREG->Value().trimmed();
  c.company = CurrentCompanyBlock();
  return c;
}

// The type is checked before the required fields, so a missing type is the first thing reported,
// and the engine's own check comes before the question. The result is false even after a print.
bool TWinSTPGIO::ConfirmNew() {
  if (!CommitCurrentField()) return false;
  if (SELREG->Value() == 0) {
    ShowErrorBox(QStringLiteral("Indicare il tipo di registro da stampare"));
    return false;
  }
  if (!Config->CheckRequiredFields()) return false;
  CompanyContext company = CurrentCompanyContext();
  if (Outcome checked = CheckJournalChoice(company, Choice()); !checked) {
    ShowErrorBox(checked.Message());
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Conferma ed esegui la stampa"))) return false;
  RunPrint(false, QString());
  return false;
}

// Fills choice->start for the journal and leaves it untouched for the other type. An attended run
// goes through numbering_ with the fields on screen, while a silent one reads the stored numbering
// directly.
Outcome TWinSTPGIO::StartBook(bool silent, JournalChoice* choice) {
  if (choice->kind != 1) return Outcome::Success();  // the brogliaccio numbers from nothing
  CompanyContext company = CurrentCompanyContext();
  TMAdoConnection* global = DataControl ? &DataControl->DBGlobal : nullptr;
  // Unattended, nobody typed the fields: the book as it is.
  if (silent) return ReadJournalStart(company, global, choice);
  // The register code counts only for a print that is a book in a multi-company setup; otherwise
  // an empty code is passed on.
  const QString book = JournalIsBook(*choice) && company.Paracon().OKMULTIAZ ? choice->CODREG : QString();
  return numbering_.Refresh(company, global, {DATULTSTP, ULTPAG, ULTPROT}, PAGINI, JournalBookKey(*choice), book,
                            &choice->start);
}

bool TWinSTPGIO::RunPrint(bool silent, const QString& pdfFile) {
  // Zeroed first, so a run that fails before printing does not leave the page count of an earlier
  // one.
  PagesPrinted = 0;
  CompanyContext company = CurrentCompanyContext();
  JournalChoice choice = Choice();
  if (Outcome started = StartBook(silent, &choice); !started) {
    if (!silent) ShowErrorBox(started.Message());
    return false;
  }
  // The steps below hold references to run, pages and company, all locals of this method. That
  // works because RunBookPrint is called before they go out of scope; the steps must not be kept
  // for later.
  TJournalPrint run(company, choice);
  JournalPages pages;
  TBookPrintSteps steps;
  steps.open = [&run](bool* any) { return run.OpenJournalRows(any); };
  // Whether the print is definitive comes from the run, and dot matrix output is switched off.
  steps.presetOptions = [&run](TPrintOptions& options) {
    options.DefinitivePrint = run.Definitive();
    options.DotMatrix = false;
  };
  steps.optionsRunner = OptionsRunner;
  steps.build = [&run, &pages](const TBookOutput& output, bool* any) { return BuildJournal(run, output, &pages, any); };
  steps.pages = [&run, &pages] {
    return TBookPages{&pages.store, &pages.text, pages.Count(), JournalTitle(run.Choice().kind)};
  };
  steps.hooks.preview = PreviewRunner;
  // Only the definitive book stores its print, and only its PDF waits for
  // the disk before the marks (a trial print is made again at will).
  if (run.Definitive()) {
    // For a trial or a listing this step stays empty, so there is no function that could store
    // anything.
    steps.store = [this, &company, &run, &pages](int) {
      const Outcome stored =
          StoreJournalPrint(company, DataControl ? &DataControl->DBGlobal : nullptr, run, pages.Count());
      // The last-print fields are read again only once storing has succeeded, so they show the
      // numbering just saved.
      if (stored) ShowLastPrint();
      return stored;
    };
  }
  TBookPrintResult result;
  const bool printed = RunBookPrint(steps, silent, pdfFile, &result);
  PagesPrinted = result.printed;
  return printed;
}

}  // namespace crv
