/*
 * Removes the printed marks from the entries of one register, starting at a chosen date. The
 * register kind drives the form: a change of SELREG runs ApplyRegisterKind, which enables the
 * activity and binds the section to it, and a change of activity checks the section again.
 * ConfirmNew validates the form, asks the operator, and passes a copy of the fields made by Choice
 * to UnlockPrintMarks, showing its progress meanwhile.
 */
#include "printing/windows/unlock_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_years.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/ruzev_conf.h"
#include "printing/windows/book_print_fields.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

namespace {

// The position in this list is the value of SELREG, which the code compares with numbers (4 is the
// journal), so entries must not be reordered. The last one is offered only when OKREGUNI is set.
const QStringList kRegisters = {QStringLiteral("&0 - Nessuna scelta ..."),
                                QStringLiteral("&1 - Fatture di acquisto"),
                                QStringLiteral("&2 - Fatture emesse"),
                                QStringLiteral("&3 - Corrispettivi"),
                                QStringLiteral("&4 - Giornale di contabilità"),
                                QStringLiteral("&5 - Reg. unico art.39 + acq + ven + cor")};
}  // namespace

TWinSBLOCCA::TWinSBLOCCA(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSBLOCCA");
  setWindowTitle(QStringLiteral("Sbloccaggio movimenti stampati sul bollato"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("SBLOCCA");
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  SELREG = r.Radio("SELREG", QStringLiteral(" Registro .."), kRegisters.mid(0, 5), 2);
  r.Row();
  CODATT = r.Code("CODATT", QStringLiteral("Attività"), 5, QStringLiteral("CODATT"), &CODATT_DES);
  CODATT->Required = true;
  r.Row();
  NRSEZ = r.Code("NRSEZ", QStringLiteral("Sezionale"), 1, QStringLiteral("SEZIONALI"), &SEZIONALI_DES,
                 QStringLiteral("SEZ"));
  SEZIONALI_DES->setObjectName("SEZIONALI_DES");
  NRSEZ->Required = true;
  r.Row();
  ANNO = r.Text("ANNO", QStringLiteral("Anno"), 4);
  ANNO->SetInputType(esTextNum);
  ANNO->Required = true;
  DAT1 = r.Date("DAT1", QStringLiteral("dalla data »"));
  DAT1->Required = true;
  r.Add(new QLabel(QStringLiteral("(  .. in poi fino alla fine dell'anno )"), area));
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  Config->FocusNEW = SELREG;
  SELREG->OnChangeValue = [this](QObject*, int, int) { ApplyRegisterKind(); };
  // The new activity must be in the link before TestLinkRecord runs, or the section would be
  // checked against the previous activity.
  CODATT->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    NRSEZ->Link.WhereP1 = value;
    NRSEZ->TestLinkRecord();
  };
  // This only warns: the abort flag is left alone, so an earlier year is still accepted. With
  // fiscal year 2024, typing 2023 shows the message and goes on. Empty or non-numeric text becomes
  // 0 and gives no warning.
  ANNO->OnValid = [this](QObject*, bool&) {
    if (!Config->EditMode()) return;
    const int year = ANNO->Value().trimmed().toInt();
    if (year > 0 && year < CurrentCompanyContext().FiscalYear())
      ShowErrorBox(QStringLiteral("Anno inferiore all'esercizio fiscale corrente ..."));
  };
  DAT1->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode() || !DAT1->Date().isValid()) return;
    // The journal's year is the fiscal year, the VAT registers' the calendar year.
    const QDate date = DAT1->Date();
    const int year = SELREG->Value() == 4 ? YearHolding(CurrentCompanyContext(), date) : date.year();
    // With a VAT register and year 2023, the date 10 March 2024 is refused. An empty year reads as
    // 0, so it matches no ordinary date.
    if (year != ANNO->Value().trimmed().toInt()) {
      ShowErrorBox(QStringLiteral("La data non ricade nell' anno di esercizio scelto"));
      abort = true;
    }
  };
  resize(640, 320);
}

TWinSBLOCCA::~TWinSBLOCCA() = default;

void TWinSBLOCCA::InitDisplay() {
  TWinNormal::InitDisplay();
  const TRecParacon p = CurrentCompanyContext().Paracon();
  // The list is replaced only when its length differs from the one wanted, five or six entries.
  if (SELREG->Items().size() != (p.OKREGUNI ? 6 : 5)) SELREG->SetItems(kRegisters.mid(0, p.OKREGUNI ? 6 : 5));
  SELREG->SetValue(0);
  if (ANNO->Value().isEmpty()) ANNO->SetValue(QString::number(p.ANNOFISCALE));
  // Called directly because the radio may already have been at 0, in which case there is no change
  // to trigger the handler.
  ApplyRegisterKind();
  SaveKeyState();
  UpdateKeyPanel();
}

void TWinSBLOCCA::ApplyRegisterKind() {
  const int k = SELREG->Value();
  SetFieldEnabled(CODATT, k >= 1 && k <= 3);
  // Purchases pass "1" and sales "2" as section type; the other kinds pass an empty one.
  BindSectionToActivity(NRSEZ, SEZIONALI_DES, CODATT->Value(),
                        k == 1 ? QStringLiteral("1") : k == 2 ? QStringLiteral("2") : QString());
}

UnlockChoice TWinSBLOCCA::Choice() const {
  UnlockChoice c;
  c.mode = SELREG->Value();
  c.CODATT = CODATT->Value().trimmed();
  c.NRSEZ = NRSEZ->Value().trimmed();
  c.ANNO = ANNO->Value().trimmed();
  c.DAT1 = DAT1->Date();
  return c;
}

// Failed checks or a refused question return false and keep the window in input. Once the unlock
// has run the result is true, even when it failed and its message was shown.
bool TWinSBLOCCA::ConfirmNew() {
  if (!CommitCurrentField() || !Config->CheckRequiredFields()) return false;
  if (!AskConfirmation(QStringLiteral("Esegui sbloccaggio movimenti sul bollato ?"))) return false;
  CompanyContext company = CurrentCompanyContext();
  int unlocked = 0;
  // Step 0 opens the progress box with the total, and later steps move it forward.
  const Outcome done = UnlockPrintMarks(company, Choice(), &unlocked, [](int step, int total) {
    if (step == 0)
      ProgressOpen(QStringLiteral("Sbloccaggio movimenti in corso ..."), total);
    else
      ProgressStep();
  });
  ProgressStep(QStringLiteral("Chiusura transazione ..."));
  // Closed before the error box, so that the message does not appear together with a running
  // progress box.
  ProgressClose();
  if (!done) ShowErrorBox(done.Message());
  return true;
}

}  // namespace crv
