/*
 * Drives the yearly print of the asset book from a small form. Choosing a year looks up the last
 * official print and shows its date, page and number; confirming checks the fields, asks once and
 * starts RunPrint. RunPrint doesn't print by itself: it fills a set of steps (open, options,
 * build, pages, store) and hands them to RunBookPrint, which calls them back. The steps share one
 * run object and one page store, so what the open step reads is what the build and store steps
 * work on.
 */
#include "assets/windows/asset_register_print_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/book_print_fields.h"
#include "printing/windows/book_print_run.h"
#include "printing/windows/print_requests.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

TWinSTPCESP::TWinSTPCESP(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSTPCESP");
  setWindowTitle(QStringLiteral("Stampa registro cespiti"));
  ProcedureNo = kProcedure;
  Config->ClassPrint = QStringLiteral("STPGIO");
  Config->DisableConfOK = true;
  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  ANNO = r.Text("ANNO", QStringLiteral("Anno"), 4);
  ANNO->SetInputType(esTextNum);
  ANNO->Required = true;
  r.Row();
  TIPOSTP = r.Choice("TIPOSTP", QStringLiteral("Cespiti"),
                     {QStringLiteral("Tutti .."), QStringLiteral("movimentati nell'anno")});
  r.Heading(QStringLiteral(" Ultima stampa sul bollato "));
  DATULTSTP = r.Date("DATULTSTP", QStringLiteral("data stampa"));
  ULTPAG = r.Text("ULTPAG", QStringLiteral("Nr. pagina"), 7);
  ULTPROT = r.Text("ULTPROT", QStringLiteral("Prot / Nr.Fat."), 6);
  ULTSERIE = r.Text("ULTSERIE", QString(), 1);
  // These four fields only show what ShowLastPrint finds, so they are closed to typing.
  for (TMEdit* e : std::initializer_list<TMEdit*>{DATULTSTP, ULTPAG, ULTPROT, ULTSERIE}) {
    e->SetReadOnlyStyle();
    e->NotEnableVar = true;
  }
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  Config->FocusNEW = ANNO;
  ANNO->OnChangeValue = [this](QObject*, const QString&, const QString&) { ShowLastPrint(); };
  resize(640, 320);
}

void TWinSTPCESP::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  CompanyContext company = CurrentCompanyContext();
  // A year already present is kept; only an empty one takes the company's fiscal year.
  if (ANNO->Value().isEmpty()) ANNO->SetValue(QString::number(company.FiscalYear()));
  TIPOSTP->SetValue(1);
  ShowLastPrint();
  SaveKeyState();
  UpdateKeyPanel();
}

void TWinSTPCESP::ShowLastPrint() {
  TRecSezionali s;
  s.CODATT = QStringLiteral("*");
  s.TIPOREG = QStringLiteral("C");
  s.SEZ = QStringLiteral("*");
  s.ANNO = ANNO->Value().trimmed();
  // With an empty year nothing is looked up, and the four fields keep what they showed before.
  if (!s.ANNO.isEmpty()) ShowLastBookPrint({DATULTSTP, ULTPAG, ULTPROT, ULTSERIE}, s);
}

AssetRegisterChoice TWinSTPCESP::Choice() const {
  AssetRegisterChoice c;
  c.ANNO = ANNO->Value().trimmed();
  c.TIPOSTP = TIPOSTP->Value();
  c.company = CurrentCompanyBlock();
  return c;
}

// The result is false on each path, also after a print that succeeded; whoever needs the outcome
// reads PagesPrinted or calls RunPrint directly.
bool TWinSTPCESP::ConfirmNew() {
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  if (!AskConfirmation(QStringLiteral("Conferma ed esegui la stampa"))) return false;
  RunPrint(false, QString());
  return false;
}

bool TWinSTPCESP::RunPrint(bool silent, const QString& pdfFile) {
  PagesPrinted = 0;
  CompanyContext company = CurrentCompanyContext();
  TAssetRegisterPrint run(company, Choice());
  // The steps below capture company, run and pages by reference, so these must stay alive until
  // RunBookPrint has returned.
  AssetRegisterPages pages;
  TBookPrintSteps steps;
  // The recalculation comes before OpenAssets so that the cards are read with fresh totals; if it
  // fails, its outcome is returned and no card is opened.
  steps.open = [&company, &run](bool* any) {
    // Every card's totals as its rows give them.
    if (Outcome funds = RecalculateAllAssetFunds(company); !funds) return funds;
    return run.OpenAssets(any);
  };
  steps.presetOptions = [](TPrintOptions& options) {
    options.DotMatrix = false;
    options.PrintDate = false;
    options.NoPrintDate = true;
  };
  steps.optionsRunner = OptionsRunner;
  steps.build = [&run, &pages](const TBookOutput& output, bool* any) {
    return BuildAssetRegister(run, output, &pages, any);
  };
  steps.pages = [&run, &pages] {
    return TBookPages{&pages.store, &pages.text, pages.Count(), AssetRegisterTitle(run.Choice().ANNO)};
  };
  steps.hooks.preview = PreviewRunner;
  steps.store = [&company, &run](int printed) { return StoreAssetRegisterMarks(company, run, printed); };
  TBookPrintResult result;
  const bool printed = RunBookPrint(steps, silent, pdfFile, &result);
  // Taken over whether or not the run succeeded; it was set to zero at the start, so a count from
  // an earlier run can't remain.
  PagesPrinted = result.printed;
  return printed;
}

}  // namespace crv
