/*
 * Edits the accrual of one document in a modal window whose fields are themselves the working
 * copy. LoadForDocument or Clear fills them, Execute lets the operator change them and puts them
 * back on cancel, and HandTo passes on a record with freshly computed shares. SetDocument has to
 * come before an editing Execute, which takes the total from the amount stored there. The flags
 * confirmed_, toSave_ and journalAffected_ keep the outcome of a run until the next run or Clear.
 */
#include "entry/windows/accruals_dialog.h"

#include "entry/engine/vat_document.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "entry/engine/accrual_rules.h"
#include "entry/windows/accrual_form.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/posting_records.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinDlgRatei::TWinDlgRatei(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgRatei");
  setWindowTitle(QStringLiteral(" Ratei e risconti"));
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  RegisterFormRows r(this, area);
  // The form object is a child of the dialog and is deleted with it. The members set below point
  // to its controls; they are not a second set.
  form_ = new AccrualForm(this, r);
  DES = form_->DES;
  CONTO = form_->CONTO;
  TIPO = form_->TIPO;
  DATINI = form_->DATINI;
  DATEND = form_->DATEND;
  IMPORTO = form_->IMPORTO;
  DURATA = form_->DURATA;
  TOTFISC = form_->TOTFISC;
  TOTSUCC = form_->TOTSUCC;
  r.Stretch();
  form_->AddStrip(LayoutArea(), box);
  // Taken only after AddStrip, since both pointers are null in the form until then.
  PANEL_DURATA = form_->PANEL_DURATA;
  BAR = form_->BAR;
  Config->FocusNEW = DES;
  Config->FocusVAR = DES;
  resize(860, 300);
}

void TWinDlgRatei::ComputeShares() { form_->ComputeShares(); }

void TWinDlgRatei::PlaceBar() { form_->PlaceBar(); }

void TWinDlgRatei::StoreInto(TRecRatei& r) const {
  r.DES = DES->Value().trimmed();
  r.TIPO = TIPO->Value();
  r.IMPORTO = IMPORTO->Value();
  r.DATINI = DATINI->Value().date();
  r.DATEND = DATEND->Value().date();
  r.DURATA = int(DURATA->Value().ToDouble());
  r.CONTO = CONTO->Value().trimmed();
  r.TOTFISC = TOTFISC->Value();
  r.TOTSUCC = TOTSUCC->Value();
}

void TWinDlgRatei::ShowRecord(const TRecRatei& r) {
  SilentScope silent(Config);
  DES->SetValue(r.DES);
  TIPO->SetValue(r.TIPO);
  IMPORTO->SetValue(r.IMPORTO);
  DATINI->SetValue(r.DATINI);
  DATEND->SetValue(r.DATEND);
  DURATA->SetValue(Currency::FromUnits(r.DURATA));
  CONTO->SetValue(r.CONTO);
  TOTFISC->SetValue(r.TOTFISC);
  TOTSUCC->SetValue(r.TOTSUCC);
}

void TWinDlgRatei::SetDocument(const SideDialogDocument& d) {
  // Without a register type the caller has no date or amount to propose, so both are emptied and
  // nothing stays from an earlier document.
  CallerDate = d.TIPOREG.isEmpty() ? QDate() : d.DATREG;
  CallerAmount = d.TIPOREG.isEmpty() ? Currency() : d.TOTIMP;
}

bool TWinDlgRatei::Execute(bool editing, int) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  TRecRatei undo;
  // Taken before the document's amount is written into IMPORTO, so a cancel also brings back the
  // former total: with 1200 in the field and 1500 on the document, cancelling shows 1200 again.
  StoreInto(undo);
  if (!editing) {
    SetStatus(sfNORMAL);
    Config->SetControlsViewMode();
    BOK->setVisible(false);
  } else {
    SetStatus(sfVAR);
    Config->SetControlsVarMode();
    journalAffected_ = false;
    {
      SilentScope silent(Config);
      IMPORTO->SetValue(CallerAmount);
      // The document's date is only a proposal for an empty start; a period already entered is
      // kept.
      if (!DATINI->Value().isValid()) DATINI->SetValue(CallerDate);
    }
    ComputeShares();
    // The original values and change counters are set after the proposals and the recomputation,
    // so these do not count as the operator's changes when journalAffected_ is decided below.
    Config->StoreOriginalValues();
    Config->SetNrChangeNormal(0);
    Config->SetIsChangeData(false);
    BOK->setVisible(true);
  }
  ComputeShares();
  showing_ = true;
  const bool ok = ShowModal() == mrOk;
  showing_ = false;
  if (ok) {
    confirmed_ = toSave_ = true;
    if (Config->NrChangeNormal() > 0 || Config->IsChangeData()) journalAffected_ = true;
  } else {
    if (editing) ShowRecord(undo);
    journalAffected_ = false;
  }
  SetStatus(sfNORMAL);
  BOK->setVisible(true);
  return ok;
}

// While the window is open, or once it was confirmed, the fields are not looked at; completeness
// then rests on CheckRequiredFields in Confirm. Otherwise, as after a load, a total other than
// zero, both dates and an account are needed.
bool TWinDlgRatei::IsConfirmedFor(int) const {
  if (showing_ || confirmed_) return true;
  return !IMPORTO->Value().IsZero() && DATINI->Value().isValid() && DATEND->Value().isValid() &&
         !CONTO->Value().trimmed().isEmpty();
}

bool TWinDlgRatei::ConfirmedFor(const SideDialogDocument&) const { return IsConfirmedFor(0); }

bool TWinDlgRatei::FormValid() { return IsConfirmedFor(0) && TWinDialog::FormValid(); }

bool TWinDlgRatei::Confirm() { return CommitCurrentField() && Config->CheckRequiredFields() && FormValid(); }

void TWinDlgRatei::Clear() {
  confirmed_ = toSave_ = journalAffected_ = false;
  loaded_ = false;
  if (!Prepared) PrepareForm();
  ShowRecord(TRecRatei());
  // ShowRecord writes under SilentScope, so the bar is placed here and not left to the change
  // handlers.
  PlaceBar();
}

Outcome TWinDlgRatei::LoadForDocument(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  CompanyContext company = CurrentCompanyContext();
  TRecRatei r;
  const Outcome read = LoadRatei(company, iddoc, r);
  if (!read) {
    // A failed read leaves the dialog empty, so the accrual of the document shown before cannot
    // pass for this one's.
    Clear();
    return read;
  }
  ShowRecord(r);
  loaded_ = true;
  ComputeShares();
  return Outcome::Success();
}

TRecRatei TWinDlgRatei::Record() {
  CompanyContext company = CurrentCompanyContext();
  // The shares follow the period once more before they are stored.
  const AccrualSplit s = SplitAccrual(company, DATINI->Value().date(), DATEND->Value().date(), IMPORTO->Value());
  TRecRatei record;
  StoreInto(record);
  // These replace what StoreInto took from the fields, so days or shares typed by hand do not
  // reach the record.
  record.DURATA = s.DURATA;
  record.TOTFISC = s.TOTFISC;
  record.TOTSUCC = s.TOTSUCC;
  return record;
}

void TWinDlgRatei::HandTo(VatDocumentSides& sides) { sides.accrual = VatDocumentSides::Accrual{Record(), CallerDate}; }

}  // namespace crv
