/*
 * Prints the VAT registers, either from the operator's fields or unattended into the PDF archive.
 * Both ways meet in RunRegisterPrint: it copies the fields through Choice, lets StartBook settle
 * the page numbering, and gives RunBookPrint a set of callbacks that open, build, show and, for a
 * definitive book, store the print. AutoPrintPdf fills the same fields itself, then runs one
 * silent print per activity and section, reading the outcome from PrintError, StartedAfterPage and
 * PagesPrinted. The register kind decides which fields are enabled and whether a book stands
 * behind the print.
 */
#include "printing/windows/vat_registers_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_values.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "framework/colour.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/document_archive.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/archive_print.h"
#include "printing/engine/print_archive.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/book_print_fields.h"
#include "printing/windows/book_print_run.h"
#include "printing/windows/print_requests.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

namespace {

// The position is the register kind used throughout: 1 to 3 are books, 4 to 6 their drafts and 7
// the single register. Range tests such as k >= 4 && k <= 6 depend on this order.
const QStringList kKinds = {
    QStringLiteral("&0 - Nessuna scelta ..."),        QStringLiteral("&1 - Fatture di acquisto"),
    QStringLiteral("&2 - Fatture emesse"),            QStringLiteral("&3 - Corrispettivi"),
    QStringLiteral("&4 - Brogliaccio acquisti"),      QStringLiteral("&5 - Brogliaccio vendite"),
    QStringLiteral("&6 - Brogliaccio corrispettivi"), QStringLiteral("&7 - Registro iva Unico Art.39")};
}  // namespace

TWinREGISTRI::TWinREGISTRI(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinREGISTRI");
  setWindowTitle(QStringLiteral("Stampa registri iva"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("REGISTRI");
  Config->ClassPrint = QStringLiteral("REGISTRI");
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  // Kind 7 is left out here; InitDisplay adds it when OKREGUNI is set, and AutoPrintPdf when it
  // has to print that kind.
  SELREG = r.Radio("SELREG", QStringLiteral(" Tipo registro .."), kKinds.mid(0, 7), 2);
  DESREG = r.TitlePanel();
  CODATT = r.Code("CODATT", QStringLiteral("Attività"), 5, QStringLiteral("CODATT"), &CODATT_DES);
  CODATT->Required = true;
  r.Row();
  NRSEZ = r.Code("NRSEZ", QStringLiteral("Sezionale"), 1, QStringLiteral("SEZIONALI"), &SEZIONALI_DES,
                 QStringLiteral("SEZ"));
  SEZIONALI_DES->setObjectName("SEZIONALI_DES");
  NRSEZ->Required = true;
  ANNO = r.Text("ANNO", QStringLiteral("Anno"), 4);
  ANNO->SetInputType(esTextNum);
  ANNO->Required = true;
  r.Row();
  DATULTSTP = r.Date("DATULTSTP", QStringLiteral("Ultima stampa sul bollato"));
  DATULTSTP->SetReadOnlyStyle();
  // Unlike its neighbours this field is not made read-only: for a draft, StartBook takes the last
  // page from what is typed here.
  ULTPAG = r.Text("ULTPAG", QStringLiteral("Nr. pagina"), 7);
  ULTPROT = r.Text("ULTPROT", QStringLiteral("Prot / Nr.Fat."), 6);
  ULTPROT->SetReadOnlyStyle();
  ULTSERIE = r.Text("ULTSERIE", QString(), 1);
  ULTSERIE->SetReadOnlyStyle();
  r.Row();
  CODREG = r.MultiCompanyRegister(&MULTIREG_DES, &PAGINI, [this](const QString& book, int used) {
    numbering_.BookProposed(book, used);
  });
  PAGINI->Required = true;
  r.Row();
  DAT1 = r.Date("DAT1", QStringLiteral("dalla data"));
  DAT1->Required = true;
  DAT2 = r.Date("DAT2", QStringLiteral("alla data"));
  DAT2->Required = true;
  // The rest of the code reads -1 as definitive, and InitDisplay sets 0 for a trial print.
  OKBOLL = r.Choice("OKBOLL", QStringLiteral("Bollato ?"), {QStringLiteral("Si"), QStringLiteral("No")}, 1);
  r.Row();
  SELCODCAU = r.Code("SELCODCAU", QStringLiteral("Causale"), 4, QStringLiteral("CAUIVA"), &SELCODCAU_DES);
  SELKEYCONTO = r.Text("SELKEYCONTO", QStringLiteral("Conto"), 8);
  SELKEYCONTO->HelpOnLine = QStringLiteral("Sottoconto, [C] per Clienti, [F] per Fornitori, [F3] Lista");
  SELCODIVA = r.Code("SELCODIVA", QStringLiteral("Codice iva"), 2, QStringLiteral("CODIVA"), &SELCODIVA_DES);
  r.Row();
  DESBROGLIACCIO = r.Text("DESBROGLIACCIO", QStringLiteral("Descrizione aggiuntiva stampa titolo brogliaccio"), 49);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  Config->FocusNEW = SELREG;
  // The keyboard stays on the kind chosen: the operator's Tab goes on to
  // the field it asks for first (a jump there would make that Tab the
  // field's exit, opening its list).
  SELREG->OnChangeValue = [this](QObject*, int, int) { ApplyRegisterKind(); };
  OKBOLL->OnChangeValue = [this](QObject*, int, int) { UpdateTitlePanel(); };
  // The link gets the new activity before the section is tested against it. ShowLastPrint comes
  // last because it reads both fields.
  CODATT->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    NRSEZ->Link.WhereP1 = value;
    NRSEZ->TestLinkRecord();
    ShowLastPrint();
  };
  NRSEZ->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowLastPrint(); };
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowLastPrint(); };
  ANNO->OnDefault = [this](QObject*) { ANNO->SetValue(QString::number(CurrentCompanyContext().FiscalYear())); };
  // The second argument is the date that DateValid empties when the period is reversed, so each
  // field clears the other one and not itself.
  DAT1->OnValid = [this](QObject*, bool& abort) { DateValid(DAT1, DAT2, abort); };
  DAT2->OnValid = [this](QObject*, bool& abort) { DateValid(DAT2, DAT1, abort); };
  resize(760, 520);
}

TWinREGISTRI::~TWinREGISTRI() = default;

void TWinREGISTRI::InitDisplay() {
  TWinNormal::InitDisplay();
  const TRecParacon p = CurrentCompanyContext().Paracon();
  const bool multi = p.OKMULTIAZ || p.OKMULTIAZIVA;
  SetFieldEnabled(CODREG, multi);
  SetFieldEnabled(PAGINI, multi);
  // The single register is a choice only for the companies that keep it.
  if (SELREG->Items().size() != (p.OKREGUNI ? 8 : 7)) SELREG->SetItems(kKinds.mid(0, p.OKREGUNI ? 8 : 7));
  SELREG->SetValue(0);
  // A definitive print has to be chosen anew after each initialisation.
  OKBOLL->SetValue(0);
  if (ANNO->Value().isEmpty()) ANNO->SetValue(QString::number(p.ANNOFISCALE));
  // Run even if the kind was already 0, since no change handler can be relied on then; it also
  // settles the fields that depend on the company's settings.
  ApplyRegisterKind();
  SaveKeyState();
  UpdateKeyPanel();
}

QString TWinREGISTRI::RegisterKindTitle() const { return crv::RegisterKindTitle(SELREG->Value()); }

void TWinREGISTRI::ApplyRegisterKind() {
  const int k = SELREG->Value();
  const TRecParacon p = CurrentCompanyContext().Paracon();
  const bool multi = p.OKMULTIAZ || p.OKMULTIAZIVA;
  SetFieldEnabled(CODATT, k >= 1 && k <= 6);
  // Only purchases and sales, with their drafts, are divided into sections; receipts and the
  // single register are not.
  const bool sections = k == 1 || k == 2 || k == 4 || k == 5;
  const bool purchases = k == 1 || k == 4;
  BindSectionToActivity(NRSEZ, SEZIONALI_DES, CODATT->Value(),
                        !sections ? QString() : purchases ? QStringLiteral("1") : QStringLiteral("2"));
  const bool book = k >= 1 && k <= 3;
  // Kinds without a book are forced back to 0 so that a definitive choice made for an earlier kind
  // does not carry over. Going from kind 2 with -1 to kind 5 gives 0, and the field is then
  // disabled.
  if (k == 0 || (k >= 4 && k <= 6)) OKBOLL->SetValue(0);
  OKBOLL->setEnabled(book || k == 7);
  // The shared book applies to kinds 1 to 3 only: kind 7 can be definitive but leaves these two
  // fields disabled.
  SetFieldEnabled(CODREG, multi && book);
  SetFieldEnabled(PAGINI, multi && book);
  for (TMEdit* e : std::initializer_list<TMEdit*>{SELCODCAU, SELKEYCONTO, SELCODIVA, DESBROGLIACCIO})
    SetFieldEnabled(e, k >= 4 && k <= 6);
  // Comes after OKBOLL is settled, because the panel's style depends on it.
  UpdateTitlePanel();
  ShowLastPrint();
}

void TWinREGISTRI::UpdateTitlePanel() {
  const int k = SELREG->Value();
  // Kind 0 and the drafts are listings whatever OKBOLL holds. For the others -1 gives the
  // definitive style and any other value the trial one.
  const BookTitleKind kind = k == 0 || (k >= 4 && k <= 6) ? BookTitleKind::Listing
                             : OKBOLL->Value() == -1      ? BookTitleKind::Definitive
                                                          : BookTitleKind::Trial;
  ShowBookTitle(DESREG, RegisterKindTitle(), kind);
}

// Shows where the last stored print of the chosen register ended. With no book behind the kind the
// four fields are emptied, including ULTPAG, so for a draft a page typed there is lost when the
// activity, section or year changes afterwards.
void TWinREGISTRI::ShowLastPrint() {
  const int k = SELREG->Value();
  const QString code = RegisterCodeOfKind(k);
  if (k == 0 || k > 7 || (k >= 4 && k <= 6)) {
    DATULTSTP->SetValue(QDate());
    for (TMEditStr* e : {ULTPAG, ULTPROT, ULTSERIE}) e->SetValue(QString());
    return;
  }
  TRecSezionali progressives;
  // The single register belongs to no one activity, so its progressives are looked up under "*".
  progressives.CODATT = k == 7 ? QStringLiteral("*") : CODATT->Value().trimmed();
  progressives.TIPOREG = code;
  progressives.SEZ = RegisterSectionOfKind(k, NRSEZ->Value().trimmed());
  progressives.ANNO = ANNO->Value().trimmed();
  numbering_.Show({DATULTSTP, ULTPAG, ULTPROT, ULTSERIE}, progressives);
}

// Shared by both date fields. The year must equal ANNO, where empty text counts as 0. The order is
// checked only once both dates are valid, and equal dates pass. With DAT1 at 10 March, entering 1
// March in DAT2 shows the message, empties DAT1 and sets abort.
void TWinREGISTRI::DateValid(TMEditDate* date, TMEditDate* other, bool& abort) {
  if (!Config->EditMode()) return;
  if (date->Date().isValid() && date->Date().year() != ANNO->Value().trimmed().toInt()) {
    ShowErrorBox(QStringLiteral("La data non ricade nell' anno di esercizio scelto"));
    abort = true;
    return;
  }
  if (DAT1->Date().isValid() && DAT2->Date().isValid() && DAT2->Date() < DAT1->Date()) {
    ShowErrorBox(QStringLiteral("L'intervallo selezionato è errato"));
    other->SetValue(QDate());
    abort = true;
  }
}

VatRegisterChoice TWinREGISTRI::Choice() const {
  VatRegisterChoice c;
  c.kind = SELREG->Value();
  c.CODATT = CODATT->Value().trimmed();
  c.NRSEZ = NRSEZ->Value().trimmed();
  c.ANNO = ANNO->Value().trimmed();
  c.DAT1 = DAT1->Date();
  c.DAT2 = DAT2->Date();
  c.definitive = OKBOLL->Value() == -1;
  c.SELCODCAU = SELCODCAU->Value().trimmed();
  c.SELKEYCONTO = SELKEYCONTO->Value().trimmed();
  c.SELCODIVA = SELCODIVA->Value().trimmed();
  c.DESBROGLIACCIO = DESBROGLIACCIO->Value().trimmed();
  c.CODATT_DES = CODATT_DES->Value().trimmed();
  c.SEZIONALI_DES = SEZIONALI_DES->Value().trimmed();
  c.CODREG = CODREG->Value().trimmed();
  c.company = CurrentCompanyBlock();
  c.booklet = BookletRunning;
  // Currency names are optional here: with no connection or a failed query the map stays empty and
  // the print goes on without an error.
  if (DataControl && DataControl->DBTabelle.Connected()) {
    QList<QVariantList> rows;
    if (DataControl->DBTabelle.Select(QStringLiteral("SELECT COD, DES FROM VALUTE"), {}, &rows))
      for (const QVariantList& row : rows) c.currencyNames.insert(row.value(0).toString().trimmed(),
                                                                 row.value(1).toString().trimmed());
  }
  return c;
}

bool TWinREGISTRI::ConfirmNew() {
  if (!CommitCurrentField()) return false;
  // Checked by hand and before the required fields, so that the operator is first told about the
  // missing register kind.
  if (SELREG->Value() == 0) {
    ShowErrorBox(QStringLiteral("Indicare il tipo di registro da stampare"));
    return false;
  }
  if (!Config->CheckRequiredFields()) return false;
  if (!AskConfirmation(QStringLiteral("Conferma ed esegui la stampa"))) return false;
  RunRegisterPrint(false, QString());
  return false;
}

// Fills choice->start, from which the page numbers run on. The source depends on the kind, on
// silent and on archiveStart_; a failure here stops the print before any row is read.
Outcome TWinREGISTRI::StartBook(bool silent, VatRegisterChoice* choice) {
  const int k = choice->kind;
  if (k < 1 || k > 7) return Outcome::Success();
  const bool draft = k >= 4 && k <= 6;
  if (silent) {
    // Unattended, nobody typed the fields. An archive copy that is no book
    // print runs on from the archive's pages; the book's own from the book.
    if (archiveStart_ && (draft || !choice->definitive)) {
      choice->start.typed.lastPage = *archiveStart_;
      return Outcome::Success();
    }
    if (draft) return Outcome::Success();
    CompanyContext company = CurrentCompanyContext();
    return ReadVatRegisterStart(company, DataControl ? &DataControl->DBGlobal : nullptr, choice);
  }
  // A draft has no book: its pages run on from what the operator typed.
  if (draft) {
    choice->start.typed.lastPage = LastPageOfText(ULTPAG->Value());
    return Outcome::Success();
  }
  CompanyContext company = CurrentCompanyContext();
  const TRecParacon& p = company.Paracon();
  // Only a definitive print in a multi-company setup names a shared book; a trial print passes an
  // empty name even if CODREG is filled in.
  const QString book = choice->definitive && (p.OKMULTIAZ || p.OKMULTIAZIVA) ? choice->CODREG : QString();
  return numbering_.Refresh(company, DataControl ? &DataControl->DBGlobal : nullptr,
                            {DATULTSTP, ULTPAG, ULTPROT, ULTSERIE}, PAGINI, VatRegisterBookKey(*choice), book,
                            &choice->start);
}

// Does the whole print for both the operator and the archive. The three result members are cleared
// first, so that a caller never reads those of an earlier run after an early return.
bool TWinREGISTRI::RunRegisterPrint(bool silent, const QString& pdfFile) {
  PagesPrinted = 0;
  StartedAfterPage = 0;
  PrintError.clear();
  if (SELREG->Value() < 1 || SELREG->Value() > 7) return false;
  CompanyContext company = CurrentCompanyContext();
  VatRegisterChoice choice = Choice();
  if (Outcome started = StartBook(silent, &choice); !started) {
    PrintError = started.Message();
    if (!silent) ShowErrorBox(started.Message());
    return false;
  }
  // AutoPrintPdf hands this back to the archive as the page the print really started after.
  StartedAfterPage = choice.start.LastPage();
  TVatRegisterPrint run(company, choice);
  VatRegisterPages pages;
  // The callbacks hold references to run, pages and company, which are locals. That works because
  // RunBookPrint is called before this method returns; the steps must not be kept any longer.
  TBookPrintSteps steps;
  steps.open = [&run](bool* any) { return run.OpenRegisterRows(any); };
  steps.presetOptions = [&run](TPrintOptions& options) {
    // Taken from the run, not from the option dialog, so the options start out agreeing with the
    // kind of print chosen.
    options.DefinitivePrint = run.Definitive();
    options.NoPrintDate = true;
    options.PrintDate = false;
  };
  steps.optionsRunner = OptionsRunner;
  steps.build = [&run, &pages](const TBookOutput& output, bool* any) {
    return BuildVatRegister(run, output, &pages, any);
  };
  // The page count is read when this is called, so it has to be asked for after build has filled
  // pages.
  steps.pages = [this, &pages] {
    return TBookPages{&pages.store, &pages.text, pages.Count(), RegisterKindTitle()};
  };
  steps.hooks.preview = PreviewRunner;
  steps.hooks.textPreview = TextPreviewRunner;
  // Only the definitive book stores its print, and only its PDF waits for
  // the disk before the marks (a trial print is made again at will).
  if (run.Definitive()) {
    steps.store = [this, &company, &run, &pages](int) {
      const Outcome stored =
          StoreVatRegisterPrint(company, DataControl ? &DataControl->DBGlobal : nullptr, run, pages.Count());
      // The stored print has moved the register's progressives, so the fields are read again;
      // after a failure they keep the old values.
      if (stored) ShowLastPrint();
      return stored;
    };
  }
  TBookPrintResult result;
  const bool printed = RunBookPrint(steps, silent, pdfFile, &result);
  PagesPrinted = result.printed;
  PrintError = result.error;
  return printed;
}

// Prints one register for one period into the archive, a file for each activity and section. An
// unsuitable kind or period returns false without a message, while database and filing failures
// are shown. The form's fields are overwritten, because RunRegisterPrint takes its selection from
// them.
bool TWinREGISTRI::AutoPrintPdf(int kind, const QString& year, int period, bool definitive) {
  if (kind < 1 || kind > 7) return false;
  // The drafts are never a book print.
  if (definitive && kind >= 4 && kind <= 6) return false;
  QDate from, to;
  if (!ArchivePeriodDates(period, year, &from, &to)) return false;
  const QString title = IAutoStp::GetRegisterTitle(kind) + QStringLiteral(" (") + IAutoStp::GetPeriodName(period) +
                        QStringLiteral(")");
  if (IAutoStp::GetPdfFileName(kind, period).isEmpty()) return false;
  // Makes sure the kind exists in the list before it is selected: with 7 entries, kind 6 passes,
  // while kind 7 (7 <= 7) loads all 8.
  if (SELREG->Items().size() <= kind) SELREG->SetItems(kKinds.mid(0, 8));
  SELREG->SetValue(kind);
  ApplyRegisterKind();
  ANNO->SetValue(year.trimmed());
  DAT1->SetValue(from);
  DAT2->SetValue(to);
  OKBOLL->SetValue(definitive ? -1 : 0);

  CompanyContext company = CurrentCompanyContext();
  std::vector<std::pair<QString, QString>> sections;
  if (Outcome listed = RegisterSectionsWithDocuments(company, kind, year, from, to, &sections); !listed) {
    ShowErrorBox(listed.Message());
    return false;
  }
  // A period without documents prints nothing but still has its archive entry cleared, so that an
  // earlier print does not stay filed for it. The method then succeeds if the clearing did.
  if (sections.empty()) {
    const Outcome cleared = ClearArchivePeriod(company, kind, year.trimmed(), period);
    if (!cleared) ShowErrorBox(cleared.Message());
    return bool(cleared);
  }
  const PdfDocumentInfo info =
      OfficialPrintInfo(title, OperatorName, CompanyTaxCode,
                        CompanyRegistryName.isEmpty() ? CurrentCompanyName : CompanyRegistryName, company.Now());
  const int lookBack = IAutoStp::LookBackPeriod(period, false);
  for (const auto& [activity, section] : sections) {
    const TAutoPrint print{kind, year.trimmed(), period, activity, section};
    // The activity goes first, since its change handler links the section field to it and tests
    // the section.
    CODATT->SetValue(activity);
    NRSEZ->SetValue(section);
    // The callback's startPage works both ways: it arrives as the archive's proposal and leaves as
    // the page really used. If the archive offers 12 but the definitive book stands at 40, 40 goes
    // back.
    const Outcome filed =
        ArchiveOfficialPrint(company, print, lookBack, info, [this](const QString& file, int* startPage, int* pages) {
          archiveStart_ = *startPage;
          RunRegisterPrint(true, file);
          // Cleared straight after the run, so that a later silent print does not start from this
          // section's page.
          archiveStart_.reset();
          // Success is judged by the message, not by the returned bool, so a run that ends without
          // an error text is filed with whatever page count it left.
          if (!PrintError.isEmpty()) return Outcome::Failure(PrintError);
          *startPage = StartedAfterPage;
          *pages = PagesPrinted;
          return Outcome::Success();
        });
    // The first failure ends the loop, and the remaining sections are not printed.
    if (!filed) {
      ShowErrorBox(filed.Message());
      return false;
    }
  }
  return true;
}

}  // namespace crv
