/*
 * Builds the fields of an accrual or deferral and keeps three of them derived: days and both
 * shares are worked out from the period and the total. Changes to the total or to either date lead
 * to ComputeShares, which labels the months, fills the derived fields while the window edits, and
 * ends by placing the bar. AddStrip creates the strip and is a separate step: until it has run
 * there are no month labels and PlaceBar returns at once. A resize of the strip places the bar
 * again without recomputing anything.
 */
#include "entry/windows/accrual_form.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "entry/engine/accrual_rules.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "framework/window_base.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

AccrualForm::AccrualForm(TBaseform* form, RegisterFormRows& r) : QObject(form), form_(form) {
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

  // Only the three inputs of the split have a handler. The derived fields have none here, so a
  // value typed into one of them stays until the period or the total changes.
  IMPORTO->OnChangeValue = [this](QObject*, double, double) { ComputeShares(); };
  DATINI->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) { ComputeShares(); };
  DATEND->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) { ComputeShares(); };
}

void AccrualForm::AddStrip(QWidget* parent, QVBoxLayout* box) {
  PANEL_DURATA = new QFrame(parent);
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
  // The bar is a child of the strip but not in its layout, so PlaceBar sets its geometry by hand.
  // It lies in the 20 pixels the layout leaves free at the bottom: with height 44 it starts at 26
  // and ends at 40.
  BAR = new QFrame(PANEL_DURATA);
  BAR->setObjectName("BAR");
  BAR->setStyleSheet(QStringLiteral("background: #2a6fdb;"));
  BAR->hide();
  box->addWidget(PANEL_DURATA);
  // Installed last, because PlaceBar tests only PANEL_DURATA and then uses BAR, which must exist
  // by then.
  PANEL_DURATA->installEventFilter(this);
}

void AccrualForm::ComputeShares() {
  // A call arriving while another is running, such as from a change handler, is dropped.
  if (computing_) return;
  computing_ = true;
  CompanyContext company = CurrentCompanyContext();
  const QStringList labels = AccrualMonthLabels(company.YearStart());
  // value(i) gives an empty text past the end of the list, so a short list leaves labels blank.
  for (int i = 0; i < months_.size(); ++i) months_[i]->setText(labels.value(i));
  // Outside editing the days and shares stay as they were loaded; only the labels and the bar are
  // refreshed.
  if (form_->Config->EditMode()) {
    const AccrualSplit s = SplitAccrual(company, DATINI->Value().date(), DATEND->Value().date(), IMPORTO->Value());
    SilentScope silent(form_->Config);
    DURATA->SetValue(Currency::FromUnits(s.DURATA));
    TOTFISC->SetValue(s.TOTFISC);
    TOTSUCC->SetValue(s.TOTSUCC);
  }
  PlaceBar();
  computing_ = false;
}

void AccrualForm::PlaceBar() {
  if (!PANEL_DURATA) return;
  CompanyContext company = CurrentCompanyContext();
  const AccrualBar bar =
      AccrualBarPosition(company.YearStart(), DATINI->Value().date(), DATEND->Value().date(), PANEL_DURATA->width());
  BAR->setVisible(bar.visible);
  // At least one pixel wide, so a period whose two ends fall on the same pixel still shows: left
  // 100 and right 100 give width 1.
  if (bar.visible) BAR->setGeometry(bar.left, PANEL_DURATA->height() - 18, std::max(1, bar.right - bar.left), 14);
}

bool AccrualForm::eventFilter(QObject* watched, QEvent* event) {
  // The bar follows the strip's own width, known once it is laid out.
  if (watched == PANEL_DURATA && event->type() == QEvent::Resize) PlaceBar();
  return QObject::eventFilter(watched, event);
}

}  // namespace crv
