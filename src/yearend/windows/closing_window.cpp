/*
 * Collects the choices for the automatic closing entries, checks them and hands them to
 * RunClosing. The fiscal save flag divides the work: accruals and depreciation are accepted before
 * the save, the closing of the accounts after it. Each box is checked when it is left, and
 * ConfirmNew checks again against freshly loaded parameters, because the flag may have changed
 * while the window was open. Four hidden boxes follow the account closing box and supply the
 * separate groups of the choice.
 */
#include "yearend/windows/closing_window.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/form_rows.h"
#include "framework/mcheck_box.h"
#include "framework/medit_date.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "yearend/engine/closing_run.h"
#include "yearend/windows/year_end_run_window.h"

namespace crv {

TWinCHIUSURA::TWinCHIUSURA(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinCHIUSURA");
  setWindowTitle(QStringLiteral("Generazione automatica scritture chiusura conti"));
  ProcedureNo = kProcedure;
  Config->DisableConfOK = false;
  Config->DisableConfCANCEL = true;
  Config->ClassPrint = QStringLiteral("CHIUSURA");
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  FormRows r(this, area, 10);
  r.Heading(QStringLiteral(" Genera scritture di chiusura ..."));
  OKRATEI = r.Check("OKRATEI_", QStringLiteral("Rilevazione ratei e risconti"));
  r.Row();
  OKAMM = r.Check("OKAMM_", QStringLiteral("Rilevazione ammortamenti"));
  r.Row();
  OKECO = r.Check("OKECO_", QStringLiteral("Chiusura automatica conti"));
  r.Row();
  OKCLI = r.Check("OKCLI_", QStringLiteral("Chiusura crediti v/clienti"));
  OKFOR = r.Check("OKFOR_", QStringLiteral("   ..    debiti v/fornitori"));
  r.Row();
  OKATT = r.Check("OKATT_", QStringLiteral("   ..    conti dell'attivo"));
  OKPAS = r.Check("OKPAS_", QStringLiteral("   ..    conti del passivo"));
  r.Row();
  DATREG = r.Date("DATREG_", QStringLiteral("Genera scritture di chiusura alla data:"));
  DATREG->Required = true;
  DATREG->HelpOnLine = QStringLiteral("Indicare la data di generazione delle scritture di chiusura");
  r.Stretch();
  // Hidden but still in use: OKECOChangeValue sets them, and ConfirmNew reads them as the
  // customer, supplier, asset and liability choices.
  for (TMCheckBox* hidden : {OKCLI, OKFOR, OKATT, OKPAS}) hidden->hide();

  OKECO->OnChangeValue = [this](QObject*, bool, bool) { OKECOChangeValue(); };
  OKECO->OnValid = [this](QObject*, bool& abort) { OKECOValid(abort); };
  OKRATEI->OnValid = [this](QObject*, bool& abort) { OKRATEIValid(abort); };
  OKAMM->OnValid = [this](QObject*, bool& abort) { OKAMMValid(abort); };
  DATREG->OnValid = [this](QObject*, bool& abort) { DATREGValid(abort); };
  Config->FocusNEW = OKRATEI;
  Config->FocusVAR = OKRATEI;
  resize(520, 300);
}

void TWinCHIUSURA::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  // Proposes the last day of the fiscal year, taken after the parameters have been loaded again.
  DATREG->SetValue(CurrentCompanyContext().YearEnd());
  SaveKeyState();
  UpdateKeyPanel();
}

// Shows the text, clears the box and returns true, so a caller can assign the result straight to
// its abort flag.
bool TWinCHIUSURA::Refuse(TMCheckBox* box, const char* text) {
  ShowErrorBox(QString::fromUtf8(text));
  box->SetValue(false);
  return true;
}

// Copies the visible box to the four hidden ones, for ticking and clearing alike.
void TWinCHIUSURA::OKECOChangeValue() {
  for (TMCheckBox* group : {OKCLI, OKFOR, OKATT, OKPAS}) group->SetValue(OKECO->Value());
}

// Closing the accounts needs the fiscal save done first. The hidden boxes are realigned by an
// explicit call, so they are cleared whether or not the SetValue in Refuse raises the change
// event.
void TWinCHIUSURA::OKECOValid(bool& abort) {
  if (OKECO->Value() && !RecParacon.OKSAVEFISC) {
    abort = Refuse(OKECO, kNotSavedAtBox);
    OKECOChangeValue();
  }
}

// The reverse of the rule for OKECO: once the year's fiscal data is saved, accruals can no longer
// be generated. An unticked box passes in either state.
void TWinCHIUSURA::OKRATEIValid(bool& abort) {
  if (OKRATEI->Value() && RecParacon.OKSAVEFISC) abort = Refuse(OKRATEI, kAlreadySaved);
}

// Depreciation follows the same rule as accruals.
void TWinCHIUSURA::OKAMMValid(bool& abort) {
  if (OKAMM->Value() && RecParacon.OKSAVEFISC) abort = Refuse(OKAMM, kAlreadySaved);
}

// ClosingDateRefusal decides; an empty text means the date is accepted. A refused date is replaced
// by the year end, and the abort still makes the operator look at the field again.
void TWinCHIUSURA::DATREGValid(bool& abort) {
  CompanyContext company = CurrentCompanyContext();
  const QString refusal = ClosingDateRefusal(company, DATREG->Date());
  if (refusal.isEmpty()) return;
  ShowErrorBox(refusal);
  DATREG->SetValue(company.YearEnd());
  abort = true;
}

// Goes from the cheap checks to the question and then the run. Every path returns false; after a
// complete run the window closes through the timer below.
bool TWinCHIUSURA::ConfirmNew() {
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) {
    ShowErrorBox(r.Message());
    return false;
  }
  CompanyContext company = CurrentCompanyContext();
  ClosingChoice choice;
  choice.accruals = OKRATEI->Value();
  choice.depreciation = OKAMM->Value();
  choice.epilogue = OKECO->Value();
  choice.customers = OKCLI->Value();
  choice.suppliers = OKFOR->Value();
  choice.assets = OKATT->Value();
  choice.liabilities = OKPAS->Value();
  const bool saved = company.Paracon().OKSAVEFISC;
  // With the test that follows, this keeps the two groups in separate runs. If accruals and the
  // account closing are both ticked, a saved year stops here and an unsaved one stops at the next
  // test.
  if ((choice.accruals || choice.depreciation) && saved) {
    ShowErrorBox(QString::fromUtf8(kAlreadySaved));
    return false;
  }
  if (choice.epilogue && !saved) {
    ShowErrorBox(QString::fromUtf8(kNotSavedAtRun));
    return false;
  }
  // Commits the field still being edited, so that the date read next is the one just typed.
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  choice.date = DATREG->Date();
  // The last check sees the whole choice, date included, and comes before the question so that a
  // refused run is never offered for confirmation.
  if (const QString refusal = ClosingRefusal(company, choice); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Conferma generazione scrittura?"))) return false;
  // The runner receives the number of steps for this choice and supplies the two progress objects
  // and the report. The lambda captures by reference, so it must not be kept beyond this call.
  const bool done = RunYearEndEntries(QStringLiteral("Chiusura automatica"), ClosingSteps(company, choice),
                                      [&](const RunProgress& steps, const RunProgress& lines, YearEndReport* report) {
                                        return RunClosing(company, choice, steps, lines, report);
                                      });
  // Read again whether or not the run succeeded, so the next attempt starts from the stored
  // parameters.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  // Entries left out were named: the window stays for another run.
  if (!done) return false;
  // The close waits for the event loop, so the window is not closed while this handler is still
  // running. Passing this as context drops the call if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { RequestClose(); });
  return false;
}

}  // namespace crv
