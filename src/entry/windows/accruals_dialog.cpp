#include "entry/windows/accruals_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "entry/engine/accrual_rules.h"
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
  DES = r.Upper("DES", QStringLiteral("Descrizione"), 30);
  DES->Required = true;
  TIPO = r.Choice("TIPO", QStringLiteral("Tipo operazione"), AccrualKindChoices(), -1);
  r.Row();
  DATINI = r.Date("DATINI", QStringLiteral("periodo rif. dal"));
  DATINI->HelpOnLine = QStringLiteral("Data inizio periodo di riferimento ");
  DATINI->Required = true;
  DATEND = r.Date("DATEND", QStringLiteral(".. al"));
  DATEND->HelpOnLine = QStringLiteral("Data fine periodo di riferimento ");
  DATEND->Required = true;
  IMPORTO = r.Number("IMPORTO", QStringLiteral("Totale"), 2, 12);
  IMPORTO->HelpOnLine = QStringLiteral("Importo totale rateo o risconto");
  r.Row();
  CONTO = r.Account("CONTO", QStringLiteral("Conto economico di gestione"));
  CONTO->HelpOnLine = QStringLiteral("Codice sottoconto economico di gestione del rateo o risconto");
  CONTO->Required = true;
  r.Row();
  DURATA = r.Number("DURATA", QStringLiteral("Durata gg"), 0, 6);
  DURATA->HelpOnLine = QStringLiteral("Durata totale in giorni ");
  TOTFISC = r.Number("TOTFISC", QStringLiteral("Competenza es. fiscale"), 2, 12);
  TOTFISC->HelpOnLine = QStringLiteral("Quota competenza esercizio fiscale");
  TOTSUCC = r.Number("TOTSUCC", QStringLiteral("Competenza es. succ."), 2, 12);
  r.Stretch();

  PANEL_DURATA = new QFrame(LayoutArea());
  PANEL_DURATA->setObjectName("PANEL_DURATA");
  PANEL_DURATA->setFrameShape(QFrame::Box);
  PANEL_DURATA->setFixedHeight(44);
  auto* strip = new QHBoxLayout(PANEL_DURATA);
  strip->setContentsMargins(2, 2, 2, 20);
  strip->setSpacing(0);
  for (int i = 0; i < 24; ++i) {
    auto* label = new QLabel(PANEL_DURATA);
    label->setAlignment(Qt::AlignCenter);
    strip->addWidget(label, 1);
    months_ << label;
  }
  BAR = new QFrame(PANEL_DURATA);
  BAR->setObjectName("BAR");
  BAR->setStyleSheet(QStringLiteral("background: #2a6fdb;"));
  BAR->hide();
  box->addWidget(PANEL_DURATA);
  PANEL_DURATA->installEventFilter(this);

  IMPORTO->OnChangeValue = [this](QObject*, double, double) { ComputeShares(); };
  DATINI->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) { ComputeShares(); };
  DATEND->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) { ComputeShares(); };
  Config->FocusNEW = DES;
  Config->FocusVAR = DES;
  resize(860, 300);
}

void TWinDlgRatei::ComputeShares() {
  if (computing_) return;
  computing_ = true;
  CompanyContext company = CurrentCompanyContext();
  const QStringList labels = AccrualMonthLabels(company.YearStart());
  for (int i = 0; i < months_.size(); ++i) months_[i]->setText(labels.value(i));
  if (Config->EditMode()) {
    const AccrualSplit s = SplitAccrual(company, DATINI->Value().date(), DATEND->Value().date(), IMPORTO->Value());
    SilentScope silent(Config);
    DURATA->SetValue(Currency::FromUnits(s.DURATA));
    TOTFISC->SetValue(s.TOTFISC);
    TOTSUCC->SetValue(s.TOTSUCC);
  }
  PlaceBar();
  computing_ = false;
}

void TWinDlgRatei::PlaceBar() {
  CompanyContext company = CurrentCompanyContext();
  const AccrualBar bar =
      AccrualBarPosition(company.YearStart(), DATINI->Value().date(), DATEND->Value().date(), PANEL_DURATA->width());
  BAR->setVisible(bar.visible);
  if (bar.visible) BAR->setGeometry(bar.left, PANEL_DURATA->height() - 18, std::max(1, bar.right - bar.left), 14);
}

bool TWinDlgRatei::eventFilter(QObject* watched, QEvent* event) {
  // The bar follows the strip's own width, known once it is laid out.
  if (watched == PANEL_DURATA && event->type() == QEvent::Resize) PlaceBar();
  return TWinDialog::eventFilter(watched, event);
}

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
  CallerDate = d.TIPOREG.isEmpty() ? QDate() : d.DATREG;
  CallerAmount = d.TIPOREG.isEmpty() ? Currency() : d.TOTIMP;
}

bool TWinDlgRatei::Execute(bool editing, int) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  TRecRatei undo;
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
      if (!DATINI->Value().isValid()) DATINI->SetValue(CallerDate);
    }
    ComputeShares();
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
  PlaceBar();
}

Outcome TWinDlgRatei::LoadForDocument(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  CompanyContext company = CurrentCompanyContext();
  TRecRatei r;
  const Outcome read = LoadRatei(company, iddoc, r);
  if (!read) {
    Clear();
    return read;
  }
  ShowRecord(r);
  loaded_ = true;
  ComputeShares();
  return Outcome::Success();
}

Outcome TWinDlgRatei::SaveForDocument(qint64 iddoc) {
  CompanyContext company = CurrentCompanyContext();
  // The shares follow the period once more before they are stored.
  const AccrualSplit s = SplitAccrual(company, DATINI->Value().date(), DATEND->Value().date(), IMPORTO->Value());
  StoreInto(RecRatei);
  RecRatei.DURATA = s.DURATA;
  RecRatei.TOTFISC = s.TOTFISC;
  RecRatei.TOTSUCC = s.TOTSUCC;
  return SaveAccrual(company, iddoc, RecRatei, CallerDate);
}

Outcome TWinDlgRatei::DeleteForDocument(qint64 iddoc) {
  CompanyContext company = CurrentCompanyContext();
  return DeleteAccrual(company, iddoc);
}

}  // namespace crv
