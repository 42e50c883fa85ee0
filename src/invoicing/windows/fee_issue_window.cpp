/*
 * Issues final fee invoices for a range of clients in one run. Validating the date reloads the
 * billing setup, proposes the first number and may refuse the date; confirming reloads the setup,
 * picks the clients, asks the print options once and hands over to RunFeeIssue, which calls back
 * to print each invoice. The date check, the run and the default print share setup_, and the
 * closing report is built from LastRun.
 */
#include "invoicing/windows/fee_issue_window.h"

#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/ruzev_conf.h"
#include "invoicing/windows/fee_invoice_print.h"
#include "ledger/windows/register_form_rows.h"
#include "printing/engine/print_options.h"
#include "printing/windows/print_requests.h"

namespace crv {

TWinPARCAUTO::TWinPARCAUTO(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinPARCAUTO");
  setWindowTitle(QStringLiteral("Emissione automatica parcelle"));
  ProcedureNo = kFeeIssueProcedure;
  Config->ClassPrint = QStringLiteral("PARCAUTO");
  Config->DisableConfCANCEL = true;

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  DATDOC = r.Date("DATDOC", QStringLiteral("Data parcella"));
  DATDOC->Required = true;
  r.Row();
  SERIE = r.Upper("SERIE", QStringLiteral("Serie / Nr.doc"), 1, 2);
  SERIE->NotEnableVar = true;
  SERIE->setEnabled(false);
  NRDOC = r.Digits("NRDOC", QString(), 6);
  r.Row();
  // The leading ".." takes position 0, so each month sits at its own number: Gennaio at 1,
  // Dicembre at 12.
  QStringList months{QStringLiteral("..")};
  for (const char* m : {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto", "Settembre",
                        "Ottobre", "Novembre", "Dicembre"})
    months << QString::fromLatin1(m);
  SELMESE = r.Choice("SELMESE", QStringLiteral("Selezione x mese"), months);
  SELCAT = r.Upper("SELCAT", QStringLiteral(".. x Cat."), 4, 5);
  SELCAT->HelpOnLine = QStringLiteral("Solo clienti della caregoria ...");
  r.Row();
  COD1 = r.Code("COD1", QStringLiteral("Da codice cliente .."), 6, QStringLiteral("CLIENTI"));
  COD1->Required = true;
  r.Row();
  COD2 = r.Code("COD2", QStringLiteral("a codice cliente .."), 6, QStringLiteral("CLIENTI"));
  COD2->Required = true;
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->FocusNEW = DATDOC;
  DATDOC->OnDefault = [this](QObject*) { DATDOC->SetValue(CurrentCompanyContext().Today()); };
  DATDOC->OnValid = [this](QObject*, bool& abort) { DateChecked(abort); };
  AskRunPrintOptions = [] { return AskPrintOptions(); };
  PrintInvoice = [this](qint64 iddoc) {
    CompanyContext company = CurrentCompanyContext();
    return PrintFeeInvoice(company, setup_, false, iddoc);
  };
  resize(640, 320);
}

void TWinPARCAUTO::InitDisplay() {
  TWinNormal::InitDisplay();
  CompanyContext company = CurrentCompanyContext();
  if (Outcome r = LoadFeeBillingSetup(company, &setup_); !r) ShowErrorBox(r.Message());
  SaveKeyState();
  UpdateKeyPanel();
}

// Proposes the number before checking the date, so NRDOC follows the year even of a date that is
// then refused. It also replaces a number typed by hand, which therefore has to be entered after
// the date. Only a refusal sets abort; warnings are shown one by one and the date stands. An empty
// or invalid date leaves NRDOC as it was.
void TWinPARCAUTO::DateChecked(bool& abort) {
  const QDate date = DATDOC->Value().date();
  if (!date.isValid()) return;
  CompanyContext company = CurrentCompanyContext();
  if (!ShowOnFailure(LoadFeeBillingSetup(company, &setup_))) return;
  NRDOC->SetValue(QString::number(NextFeeInvoiceNumber(company, setup_, date.year())));
  const FeeDateCheck check = CheckFeeInvoiceDate(company, setup_, date, 0);
  if (!check.refusal.isEmpty()) {
    ShowErrorBox(check.refusal);
    abort = true;
    return;
  }
  for (const QString& warning : check.warnings) ShowErrorBox(warning);
}

FeeIssueSelection TWinPARCAUTO::Selection() const {
  return {SELMESE->Value(), SELCAT->Value().trimmed(), COD1->Value().trimmed(), COD2->Value().trimmed()};
}

bool TWinPARCAUTO::ConfirmNew() {
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  CompanyContext company = CurrentCompanyContext();
  if (Outcome r = LoadFeeBillingSetup(company, &setup_); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  // Checked before the clients are picked: invoices are printed as the run goes, so a missing
  // model has to stop it before the first one is issued.
  if (const QString missing = MissingFeeModel(setup_.MODPARC); !missing.isEmpty()) {
    ShowErrorBox(missing);
    return false;
  }
  QStringList clients;
  if (Outcome r = SelectClientsToBill(company, Selection(), &clients); !r || clients.isEmpty()) {
    ShowErrorBox(QStringLiteral("Non ci sono parcelle da emettere"));
    return false;
  }
  // Input stays off through the options dialog and the run, so the fields can't drift from the
  // clients already selected. Each way out below has to switch it on again.
  setEnabled(false);
  const bool chosen = AskRunPrintOptions && AskRunPrintOptions();
  if (!chosen) {
    setEnabled(true);
    return false;
  }
  {
    // The invoices print on the options chosen once for the run.
    TOptionsChosenScope optionsChosen;
    // The scope object lives to the closing brace, so it covers the prints made during the run and
    // ends before the report.
    const QDate date = DATDOC->Value().date();
    RunFeeIssue(company, setup_, clients, date, NRDOC->Value().toInt(),
                [this](qint64 iddoc) {
                  if (PrintInvoice) PrintInvoice(iddoc);
                },
                &LastRun);
  }
  setEnabled(true);
  QString report = QStringLiteral("Parcelle emesse: %1").arg(LastRun.issued.size());
  if (!LastRun.notBilled.isEmpty())
    report += QStringLiteral("\nClienti non fatturati:\n") + LastRun.notBilled.join(QLatin1Char('\n'));
  ShowErrorBox(report, 1);
  // The window has done its work: it closes once the confirmation is over.
  QTimer::singleShot(0, this, [this] { RequestClose(); });
  // False even after a completed run: closing is left to the queued call above.
  return false;
}

}  // namespace crv
