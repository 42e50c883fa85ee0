/*
 * Prints numbered title pages for a register from the title, year prefix, page range and heading
 * chosen in the window. ConfirmNew checks the fields and asks for the go-ahead, then
 * PrintTitlePages settles the print options and gathers the fields into a job. The job is built
 * twice, as drawn pages and as text pages, and both go to SendBookPages. PrintTitlePages does not
 * repeat the checks of ConfirmNew, so a direct caller must have filled the fields.
 */
#include "printing/windows/title_pages_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/ruzev_conf.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/book_print_run.h"
#include "printing/windows/print_requests.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

TWinINTREG::TWinINTREG(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinINTREG");
  setWindowTitle(QStringLiteral("Intesta registri"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("INTREG");
  Config->ClassPrint = QStringLiteral("INTREG");
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  SELREG = r.Radio("SELREG", QStringLiteral(" Registro .."),
                   {QStringLiteral("&0 - Nessuna scelta ..."), QStringLiteral("&1 - Fatture di acquisto"),
                    QStringLiteral("&2 - Fatture emesse"), QStringLiteral("&3 - Corrispettivi"),
                    QStringLiteral("&4 - Libro giornale"), QStringLiteral("&5 - Registro iva Unico Art.39"),
                    QStringLiteral("&6 - Altro ... ( specificare )")},
                   2);
  r.Row();
  TITREG = r.Text("TITREG", QStringLiteral("Titolo"), 74);
  TITREG->Required = true;
  r.Row();
  ANNO = r.Text("ANNO", QStringLiteral("Anno"), 4);
  ANNO->SetInputType(esTextNum);
  ANNO->Required = true;
  PREFISSO = r.Text("PREFISSO", QStringLiteral("Prefisso"), 31);
  r.Row();
  PAGINI = r.Text("PAGINI", QStringLiteral("dalla pagina"), 8);
  PAGINI->SetInputType(esTextNum);
  PAGINI->Required = true;
  PAGEND = r.Text("PAGEND", QStringLiteral("alla pagina"), 8);
  PAGEND->SetInputType(esTextNum);
  PAGEND->Required = true;
  r.Row();
  TIPOINT = r.Choice("TIPOINT", QStringLiteral("Intestazione"),
                     {QStringLiteral("Nome registro + ditta"), QStringLiteral("Anagrafica ditta")});
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  Config->FocusNEW = SELREG;
  SELREG->OnChangeValue = [this](QObject*, int, int value) {
    // Choosing a register in edit mode replaces the title, even one typed by hand.
    if (Config->EditMode()) TITREG->SetValue(TitlePagesRegisterTitle(value));
  };
  // The prefix follows the year whatever the mode, so a prefix typed earlier is lost when the year
  // changes.
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString& value) { PREFISSO->SetValue(value); };
  resize(700, 360);
}

TWinINTREG::~TWinINTREG() = default;

void TWinINTREG::InitDisplay() {
  TWinNormal::InitDisplay();
  // Each display goes back to no choice, which ConfirmNew refuses, so the register has to be
  // picked again. The year and first page below are kept if already filled.
  SELREG->SetValue(0);
  if (ANNO->Value().isEmpty()) {
    ANNO->SetValue(QString::number(CurrentCompanyContext().Today().year()));
    PREFISSO->SetValue(ANNO->Value());
  }
  if (PAGINI->Value().isEmpty()) PAGINI->SetValue(QStringLiteral("1"));
  // Done after the defaults are in place, so that the saved state includes them.
  SaveKeyState();
  UpdateKeyPanel();
}

TitlePagesJob TWinINTREG::Job() const {
  TitlePagesJob job;
  // toInt gives 0 for empty text, so a blank page field becomes page 0 in the job.
  job.first = PAGINI->Value().trimmed().toInt();
  job.last = PAGEND->Value().trimmed().toInt();
  job.title = TITREG->Value().trimmed();
  const QString prefix = PREFISSO->Value().trimmed();
  // "2024" becomes "2024/", while a blank prefix stays empty and leaves no lone slash.
  job.prefix = prefix.isEmpty() ? QString() : prefix + QLatin1Char('/');
  job.headingKind = TIPOINT->Value();
  job.company = CurrentCompanyBlock();
  return job;
}

// Returns false on every path, printed or not, so the result does not tell whether the pages went
// out.
bool TWinINTREG::ConfirmNew() {
  if (!CommitCurrentField()) return false;
  // SELREG is not marked Required, so the missing choice is refused here, before the general
  // check.
  if (SELREG->Value() == 0) {
    ShowErrorBox(QStringLiteral("Indicare il tipo di registro da intestare"));
    return false;
  }
  if (!Config->CheckRequiredFields()) return false;
  if (!AskConfirmation(QStringLiteral("Conferma ed esegui la stampa"))) return false;
  PrintTitlePages(false, QString());
  return false;
}

bool TWinINTREG::PrintTitlePages(bool silent, const QString& pdfFile) {
  // Comes before the building because the text pages take their length from the options settled
  // here; a refusal ends the run with nothing built.
  if (!ChooseBookPrintOptions(silent, {}, OptionsRunner)) return false;
  const TitlePagesJob job = Job();
  TPageStore store;
  BuildTitlePages(job, store);
  const std::vector<TTextPage> text = BuildTitlePagesText(job, PrintOptions().PageLength);
  int printed = 0;
  // The store and the text pages are passed by address and belong to this method, so they last
  // only until it returns.
  return SendBookPages({&store, &text, store.Count(), job.title}, silent, pdfFile, {}, &printed);
}

}  // namespace crv
