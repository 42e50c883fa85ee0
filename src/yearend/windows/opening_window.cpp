/*
 * Generates the opening entries of the fiscal year from a few check boxes. OKCLI stands for four
 * account groups, three of them hidden boxes that copy its value, and OKRATEI is chosen on its
 * own. ConfirmNew passes through the refusals and the question before it hands the choice to
 * RunOpening, inside the progress frame of RunYearEndEntries. The window closes only when that run
 * reports success.
 */
#include "yearend/windows/opening_window.h"

#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/form_rows.h"
#include "framework/mcheck_box.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "yearend/engine/opening_run.h"
#include "yearend/windows/year_end_run_window.h"

namespace crv {

TWinAPERTURA::TWinAPERTURA(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinAPERTURA");
  setWindowTitle(QStringLiteral("Generazione automatica scritture apertura conti"));
  ProcedureNo = kProcedure;
  Config->DisableConfCANCEL = true;
  Config->ClassPrint = QStringLiteral("APERTURA");
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  FormRows r(this, area, 10);
  r.Heading(QStringLiteral(" Genera scritture di apertura ..."));
  OKCLI = r.Check("OKCLI_", QStringLiteral("Apertura automatica conti"));
  r.Row();
  OKRATEI = r.Check("OKRATEI_", QStringLiteral("Riprese apertura risconti"));
  r.Row();
  OKFOR = r.Check("OKFOR_", QStringLiteral("   ..    debiti v/fornitori"));
  OKATT = r.Check("OKATT_", QStringLiteral("   ..    conti dell'attivo"));
  OKPAS = r.Check("OKPAS_", QStringLiteral("   ..    conti del passivo"));
  r.Stretch();
  for (TMCheckBox* hidden : {OKFOR, OKATT, OKPAS}) hidden->hide();
  OKCLI->OnChangeValue = [this](QObject*, bool, bool) { OKCLIChangeValue(); };
  Config->FocusNEW = OKCLI;
  Config->FocusVAR = OKCLI;
  resize(480, 240);
}

void TWinAPERTURA::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  SaveKeyState();
  UpdateKeyPanel();
}

// Copies the visible choice into the hidden boxes, because ConfirmNew reads each of the four
// separately.
void TWinAPERTURA::OKCLIChangeValue() {
  for (TMCheckBox* group : {OKFOR, OKATT, OKPAS}) group->SetValue(OKCLI->Value());
}

bool TWinAPERTURA::ConfirmNew() {
  // The parameters are read again at each confirmation, so that the check of OKSAVEFISC below does
  // not rest on what was loaded when the window opened.
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  CompanyContext company = CurrentCompanyContext();
  if (company.Paracon().OKSAVEFISC) {
    ShowErrorBox(QString::fromUtf8(kYearAlreadySaved));
    return false;
  }
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  OpeningChoice choice;
  choice.customers = OKCLI->Value();
  choice.suppliers = OKFOR->Value();
  choice.assets = OKATT->Value();
  choice.liabilities = OKPAS->Value();
  choice.deferrals = OKRATEI->Value();
  // The engine judges the complete choice before the question, so the operator is not asked to
  // confirm a run that would be refused.
  if (const QString refusal = OpeningRefusal(company, choice); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Conferma generazione scritture?"))) return false;
  // The callback holds company and choice by reference, so it is valid only while this method is
  // running.
  const bool done = RunYearEndEntries(QStringLiteral("Apertura automatica"), OpeningSteps(company, choice),
                                      [&](const RunProgress& steps, const RunProgress& lines, YearEndReport* report) {
                                        return RunOpening(company, choice, steps, lines, report);
                                      });
  // Read again whether or not the run succeeded, so the parameters in memory do not stay as they
  // were before it.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  // After a failed run the window stays open with its choices. The close is deferred so that this
  // method can return first.
  if (done) QTimer::singleShot(0, this, [this] { RequestClose(); });
  return false;
}

}  // namespace crv
