/*
 * Builds the register window for accruals and deferrals on top of TWinDocumentPart, with the entry
 * fields supplied by an AccrualForm. A change of either date, a record read and the showing of the
 * window all lead to Form->ComputeShares, which keeps the displayed split in step with the period.
 * The start year and the internal reference are filled in by code and cannot be typed. The
 * reference is drawn just before a write, so an item abandoned earlier uses up no number.
 */
#include "yearend/windows/accruals_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/generator_ids.h"
#include "entry/engine/accrual_rules.h"
#include "entry/windows/accrual_form.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/windows/accounts_window_support.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinRATEI::TWinRATEI(QWidget* parent) : TWinDocumentPart(QStringLiteral("RATEI"), parent) {
  setObjectName("WinRATEI");
  setWindowTitle(QStringLiteral("Gestione ratei e risconti"));
  ProcedureNo = kProcedure;
  Master->SetConnection(&CompanyDatabase());
  Master->SetIndexName(QStringLiteral("DES"));
  Config->ClassView = QStringLiteral("RATEI");
  Config->ClassPrint = QStringLiteral("RATEI");
  Config->FindKeyName = QStringLiteral("DES");
  Config->FindFieldName = QStringLiteral("DES");
  Config->FindDefInput = QStringLiteral("Descrizione rateo / risconto,B,30,");

  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  RegisterFormRows r(this, area);
  // The form is made before the Config settings below, which point at its fields, and shares the
  // row builder with the two read-only fields that follow.
  Form = new AccrualForm(this, r);
  r.Row();
  IDDOC = r.Text("IDDOC", QStringLiteral("nr. rif. interno"), 10, 10);
  IDDOC->SetReadOnlyStyle();
  IDDOC->NotEnableVar = true;
  IDDOC->setFocusPolicy(Qt::NoFocus);
  ANNOINI = r.Text("ANNOINI", QStringLiteral("Anno inizio"), 4, 4);
  ANNOINI->SetReadOnlyStyle();
  ANNOINI->NotEnableVar = true;
  ANNOINI->setFocusPolicy(Qt::NoFocus);
  r.Stretch();
  Form->AddStrip(LayoutArea(), box);

  Config->PrimaryDes = Form->DES;
  Config->FocusNEW = Form->DES;
  Config->FocusVAR = Form->DES;
  Form->TIPO->OnDefault = [this](QObject*) { Form->TIPO->SetValue(1); };
  // A changed period starts in the fiscal year of its first day.
  auto periodChanged = [this](QObject*, const QDateTime&, const QDateTime&) {
    // Reading a record may change the dates as well; outside edit mode the stored start year is
    // left alone.
    if (Config->EditMode())
      ANNOINI->SetValue(AccrualStartYear(CurrentCompanyContext(), QDate(), Form->DATINI->Value().date()));
    Form->ComputeShares();
  };
  Form->DATINI->OnChangeValue = periodChanged;
  Form->DATEND->OnChangeValue = periodChanged;
  Config->onAfterRead = [this](QObject*, bool&) { Form->ComputeShares(); };
  // RATEI is keyed on IDDOC: an item typed here gets its reference before
  // its row is first written.
  Config->onBeforeWrite = [this](QObject*, bool& abort) {
    // An item that already has a reference keeps it. Blank text converts to 0 and so counts as
    // having none.
    if (IDDOC->Value().trimmed().toLongLong() > 0) return;
    const qint64 id = NewGeneratorId(CompanyDatabase(), QStringLiteral("IDDOC"));
    if (id < 1) {
      ShowErrorBox(QStringLiteral("Impossibile assegnare il numero di riferimento interno"));
      // Stops the write, since the row would otherwise have no key.
      abort = true;
      return;
    }
    IDDOC->SetValue(QString::number(id));
  };
  resize(860, 360);
}

// The parameters are loaded before the base class shows the window, and the shares are worked out
// again afterwards with them in place.
void TWinRATEI::FormShow() {
  // The shares are reckoned on the fiscal year of the parameters.
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  TWinDocumentPart::FormShow();
  Form->ComputeShares();
}

}  // namespace crv
