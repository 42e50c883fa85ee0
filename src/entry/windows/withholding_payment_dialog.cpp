/*
 * Records when a document was paid, and when and how much of its withholding was paid over.
 * Execute loads the COMPTER row, shows the window in change mode and returns true only if Save
 * succeeded meanwhile. ConfirmVar checks the input and calls Save, which passes the new values to
 * the engine together with the row as Load had read it.
 */
#include "entry/windows/withholding_payment_dialog.h"

#include <QFrame>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/withholding_records.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinDlgVersRit::TWinDlgVersRit(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgVersRit");
  setWindowTitle(QStringLiteral(" Estremi versamento ritenuta"));
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  PANEL_KEY->hide();
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  RegisterFormRows r(this, area);
  CODFOR = r.Code("CODFOR", QStringLiteral("Percipiente ..."), 6, QStringLiteral("FORNITO"));
  r.Row();
  DATDOC = r.Date("DATDOC", QStringLiteral("Data docum."));
  TOTFATT = r.Number("TOTFATT", QStringLiteral("Totale documento"), 2, 12);
  NOSOGG = r.Number("NOSOGG", QStringLiteral("di cui non sogg."), 2, 12);
  r.Row();
  CODRIT = r.Code("CODRIT", QStringLiteral("Codice ritenuta"), 6, QStringLiteral("CODRIT"));
  TOTRIT = r.Number("TOTRIT", QStringLiteral("Importo da versare"), 2, 12);
  r.Row();
  DATPAG = r.Date("DATPAG", QStringLiteral("Data pag.to\r\nfattura / prestaz."));
  DATVER = r.Date("DATVER", QStringLiteral("Data vers. rit."));
  TOTRITVER = r.Number("TOTRITVER", QStringLiteral("Importo versato"), 2, 12);
  r.Stretch();
  // These six fields only show which document is meant. Without focus they are skipped by the
  // keyboard, which leaves the two payment dates and the amount paid to be filled in.
  for (TMEdit* shown : std::initializer_list<TMEdit*>{CODFOR, DATDOC, TOTFATT, NOSOGG, CODRIT, TOTRIT}) {
    shown->NotEnableVar = true;
    shown->setFocusPolicy(Qt::NoFocus);
  }
  // A new payment date overwrites the amount paid with the one proposed for that date and the
  // amount due. The operator can still change it afterwards.
  DATVER->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime& now) {
    if (!Config->EditMode()) return;
    TOTRITVER->SetValue(ProposedWithholdingPaid(now.date(), TOTRIT->Value()));
  };
  Config->FocusVAR = DATPAG;
  Config->FocusNEW = DATPAG;
  resize(860, 260);
}

WithholdingPaymentData TWinDlgVersRit::Data() const {
  return {DATPAG->Value().date(), DATVER->Value().date(), TOTRITVER->Value()};
}

bool TWinDlgVersRit::Load(qint64 iddoc) {
  CompanyContext company = CurrentCompanyContext();
  TRecCompter r;
  const Outcome read = LoadCompter(company, iddoc, r);
  // A successful read is not enough: the row must carry the id asked for. iddoc_ and shown_ are
  // set only after this test, so Save works on a row that was really read.
  if (!read || iddoc <= 0 || r.IDDOC != iddoc) {
    SilentScope silent(Config);
    Config->ClearValues();
    ShowErrorBox(QString::fromUtf8(kWithholdingReadFailed));
    return false;
  }
  iddoc_ = iddoc;
  shown_ = WithholdingSeenIn(r);
  SilentScope silent(Config);
  // The supplier field takes the code without its prefix: "F-001234" shows as "001234". A code
  // that doesn't start with "F-" leaves the field empty.
  CODFOR->SetValue(r.CODANA.startsWith(QLatin1String("F-"), Qt::CaseInsensitive) ? r.CODANA.mid(2) : QString());
  DATDOC->SetValue(r.DATDOC);
  TOTFATT->SetValue(r.TOTFATT);
  NOSOGG->SetValue(r.RIMBORSI);
  CODRIT->SetValue(r.CODRIT);
  TOTRIT->SetValue(r.TOTRIT);
  DATPAG->SetValue(r.DATPAG);
  DATVER->SetValue(r.DATVERS);
  TOTRITVER->SetValue(r.TOTRITVER);
  return true;
}

bool TWinDlgVersRit::Execute(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  didSave_ = false;
  if (!Load(iddoc)) return false;
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  // Must follow Load: the loaded values become the originals and the change counters restart from
  // zero. ConfirmVar uses these counters to tell whether the operator changed anything.
  Config->StoreOriginalValues();
  Config->SetNrChangeNormal(0);
  Config->SetIsChangeData(false);
  // ShowModal returns only when the window closes, so the focus request is queued and runs once
  // the window is up.
  QMetaObject::invokeMethod(this, [this] { DATPAG->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  ShowModal();
  SetStatus(sfNORMAL);
  return didSave_;
}

bool TWinDlgVersRit::FormValid() {
  const QString refusal = CheckWithholdingPaymentData(Data());
  if (!refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  return TWinDialog::FormValid();
}

bool TWinDlgVersRit::ConfirmVar() {
  // The field still being edited is committed first, so that its value is checked and counted as a
  // change. Confirming without changes returns true but leaves didSave_ false, and Execute then
  // reports that nothing was saved.
  if (!CommitCurrentField() || !FormValid()) return false;
  if (!Config->IsChangeData() && Config->NrChangeNormal() == 0) return true;  // nothing to save
  return Save();
}

bool TWinDlgVersRit::Save() {
  CompanyContext company = CurrentCompanyContext();
  const WithholdingPaymentData data = Data();
  // The question comes before the transaction the save opens.
  QString question;
  if (Outcome r = WithholdingPaymentDataQuestion(company, iddoc_, data, &question); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  // Answering no does not stop the save: it goes on with create false, as it does when there was
  // no question to ask.
  const bool create = !question.isEmpty() && AskConfirmation(question);
  Notices messages;
  const Outcome r = SaveWithholdingPaymentData(company, iddoc_, data, create, &messages, &code_, shown_);
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  ShowNotices(messages);
  saved_ = data;
  didSave_ = true;
  return true;
}

}  // namespace crv
