// The settlement window's buttons beyond the run: closing and reopening
// the period shown, the annual save, the tax-return package's modules, the
// credit-use proposal, the manual F24 line and the F24 views.
#include <QLabel>
#include <QPushButton>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/dataset.h"
#include "data/field.h"
#include "framework/colour.h"
#include "framework/command_reason.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/operator_right_check.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/tax_payments.h"
#include "vat/engine/period_consolidation.h"
#include "vat/windows/settlement_window.h"

namespace crv {

// The three hooks start out empty, and calling an empty std::function throws, so each handler
// below tests its hook before using it.
std::function<bool(const QString&, const QString&, const QString&, const QString&, const QString&)>
    TWinDlgCalcIva::FiscalLink;
std::function<bool(TWinDlgCalcIva&, const QString&)> TWinDlgCalcIva::SaveAnnualReturnData;
std::function<void(const QString&, const QString&, const QString&)> TWinDlgCalcIva::ShowF24Form;

// Consolidation goes through its gates from cheapest to final: button state, operator right, a
// valid period span, the engine's own check, then the operator's confirmation. Nothing is stored
// before the last of them has passed.
void TWinDlgCalcIva::BCONSOLIDAClick() {
  if (SaysWhyNot(BCONSOLIDA)) return;
  if (!run_ || !CheckOperatorRight(QStringLiteral("CLOSEIVA"), true)) return;
  // Comes before the year and period are read, so that a field still being edited counts with its
  // new value.
  CommitCurrentField();
  VatPeriodSpan span;
  if (!SpanOfPeriod(*company_, ANNOREG->Value().trimmed(), MESEREG->Value(), &span)) return;
  // Asked before the confirmation box, so the operator is never invited to confirm a closing that
  // would be refused. An Outcome that tests false carries the message to show.
  if (Outcome refused = CheckConsolidation(*company_, span); !refused) {
    ShowErrorBox(refused.Message());
    return;
  }
  if (!AskConfirmation(QStringLiteral("Consolida periodo ?"))) return;
  // The figures on display travel with the request, which lets the engine answer Changed instead
  // of closing amounts the operator has not seen.
  const Outcome r = ConsolidateVatPeriod(*company_, *run_, span, ShownSettlementOf(*run_));
  if (!r) {
    // The operator closes what he sees: the figures as they are now, shown
    // before he is told to check them.
    if (r.kind() == FailureKind::Changed) ShowSettlement();
    ShowErrorBox(r.Message());
    return;
  }
  // Messages of completed work pass 1 as the second argument; refusals and failures leave it out.
  ShowErrorBox(QString::fromUtf8("Il periodo corrente è stato consolidato .."), 1);
  ShowSettlement();
  ShowConsolidatedMonths();
}

// Follows the same gates as the consolidation, but hands over the run's activities instead of the
// figures shown, so there is no Changed case to handle.
void TWinDlgCalcIva::BRIAPRIClick() {
  if (SaysWhyNot(BRIAPRI)) return;
  if (!run_ || !CheckOperatorRight(QStringLiteral("OPENIVA"), true)) return;
  CommitCurrentField();
  VatPeriodSpan span;
  if (!SpanOfPeriod(*company_, ANNOREG->Value().trimmed(), MESEREG->Value(), &span)) return;
  if (Outcome refused = CheckReopening(*company_, span); !refused) {
    ShowErrorBox(refused.Message());
    return;
  }
  if (!AskConfirmation(QStringLiteral("Riapri periodo ?"))) return;
  // Filled by the engine even though the reopening itself succeeds: the F24 notice then appears
  // first and the success message after it.
  bool keptInF24 = false;
  const Outcome r = ReopenVatPeriod(*company_, span, run_->Activities, &keptInF24);
  if (!r) {
    ShowErrorBox(r.Message());
    return;
  }
  if (keptInF24) ShowErrorBox(QString::fromUtf8(kVersTribF24Refusal));
  ShowErrorBox(QString::fromUtf8("Il periodo corrente è stato riaperto .."), 1);
  ShowSettlement();
  ShowConsolidatedMonths();
}

void TWinDlgCalcIva::ShowConsolidatedMonths() {
  // Stays all false when no company is open, so the labels still get a defined colour.
  bool months[12] = {};
  if (company_) {
    const QString year = ANNOREG->Value().trimmed();
    // Months count from 1 and the array from 0: December, month 12, lands in months[11].
    for (int m = 1; m <= 12; ++m) months[m - 1] = IsMonthConsolidated(*company_, year, m);
  }
  for (int m = 0; m < 12; ++m) {
    const QColor back = ColorFromBgr(months[m] ? 7465727 : 15260106);
    MonthLabels[m]->setAutoFillBackground(true);
    MonthLabels[m]->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2;").arg(back.name(), ColorFromBgr(11111271).name()));
    // Keeps the state on the label as data, so it can be read without interpreting the colour.
    MonthLabels[m]->setProperty("consolidated", months[m]);
  }
}

void TWinDlgCalcIva::BSAVEANNClick() {
  if (!run_ || !SaveAnnualReturnData || !CheckOperatorRight(QStringLiteral("SAVEFISC"), true)) return;
  const QString year = ANNOREG->Value().trimmed();
  if (!AskConfirmation(QStringLiteral("Salvare i dati correnti\rper il collegamento\rcon il Mod.IVA ") + year)) return;
  if (!SaveAnnualReturnData(*this, year)) {
    ShowErrorBox(QStringLiteral("Errore durante il salvataggio dati IVA"));
    return;
  }
  // Reached only when the hook has returned true, so a failed save leaves the archive row and the
  // company flag untouched.
  StoreArchive(true);
  ShowOutcome(SetCompanyFlagBool(*company_, year, QStringLiteral("IVA.SAVEFISC"), false));
  ShowErrorBox(QStringLiteral("Salvataggio dati eseguito correttamente"), 1);
  // A direct call would bypass a disabled button, hence the test before the question is even
  // asked.
  if (BFISC_IVA->isEnabled() && AskConfirmation(QStringLiteral("Apri modulo dichiarazione IVA ?"))) BFISC_IVAClick();
}

void TWinDlgCalcIva::BFISC_IVAClick() {
  // The VAT return is opened under the year after the settlement: 2023 on screen opens "2024". The
  // F24 module below takes the year as shown.
  if (FiscalLink)
    FiscalLink(QString::number(ANNOREG->Value().trimmed().toInt() + 1), QStringLiteral("IVA"), QString(), QString(),
               QString());
}

void TWinDlgCalcIva::BFISC_F24Click() {
  if (FiscalLink) FiscalLink(ANNOREG->Value().trimmed(), QStringLiteral("F24"), QString(), QString(), QString());
}

void TWinDlgCalcIva::BFISC_COMPClick() {
  const QString year = ANNOREG->Value().trimmed();
  // Comparing as text gives the numeric order as long as the year has four digits: "2006" stops
  // here, "2007" goes on.
  if (!FiscalLink || !run_ || year < QLatin1String("2007")) return;
  // Codes 1 to 12 become two digits, 3 giving "03"; 14 and 26 both give "13"; 21 to 24 give the
  // last month of the quarter, so 22 becomes (22 - 20) * 3 = "06". With another code the month
  // stays empty and only the amount is passed.
  const int code = run_->CodeOf(year, MESEREG->Value());
  QString month;
  if (code >= 1 && code <= 12)
    month = QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0'));
  else if (code == 14 || code == 26)
    month = QStringLiteral("13");
  else if (code >= 21 && code <= 24)
    month = QStringLiteral("%1").arg((code - 20) * 3, 2, 10, QLatin1Char('0'));
  const QString value = QStringLiteral(";IDVALORE=") + run_->Sheet.Value(QStringLiteral("LIQ_UTICRED")).ToPlainText(2);
  const QString parameters = month.isEmpty() ? value : QStringLiteral("IDMESE = ") + month + value;
  FiscalLink(year, QStringLiteral("F24"), QStringLiteral("UTIIVA"), QStringLiteral("0"), parameters);
}

void TWinDlgCalcIva::BAUTO18Click() {
  if (!run_ || !ResultsShown || !Config->EditMode()) return;
  const QString year = ANNOREG->Value().trimmed();
  const QString uticred = QStringLiteral("LIQ_UTICRED");
  const Currency kept = run_->Sheet.Value(uticred);
  // The credit already used is cleared and the run recomputed first, so that the debit and the
  // residual credit read next do not depend on the earlier entry.
  run_->Sheet.Set(uticred, Currency());
  Outcome r = run_->RecomputeAfterEdit(year, SelectedActivity(), MESEREG->Value());
  // Uses no more credit than is owed or available: a debit of 500 with 300 left proposes 300. A
  // negative result is raised to zero below.
  Currency proposal = std::min(run_->Sheet.Value(QStringLiteral("LIQ_DEBPER")), run_->ResidualCredit);
  if (proposal < Currency()) proposal = Currency();
  run_->Sheet.Set(uticred, proposal);
  if (r) r = run_->RecomputeAfterEdit(year, SelectedActivity(), MESEREG->Value());
  ShowValues();
  ShowOutcome(r);
  // The tax-return module is opened only if the amount differs from the one found at the start, so
  // repeating the proposal does not send it again.
  if (r && run_->Sheet.Value(uticred) != kept) BFISC_COMPClick();
}

void TWinDlgCalcIva::OK_MODUTIF24Click() {
  if (!run_ || !ResultsShown) return;
  const QString year = ANNOREG->Value().trimmed();
  if (OK_MODUTIF24->Value()) {
    // The sheet holds only amounts, so the tick is stored as -1 and its absence as zero.
    run_->Sheet.Set(QStringLiteral("OK_MODUTIF24"), Currency::FromUnits(-1));
    run_->Sheet.SetEditable(QStringLiteral("LIQ_UTIF24"), true);
    ShowOutcome(run_->RecomputeAfterEdit(year, SelectedActivity(), MESEREG->Value()));
    ShowValues();
    return;
  }
  // Until the operator agrees the sheet is left alone, so a refusal only has to put the tick back.
  if (!AskConfirmation(
          QStringLiteral("Disattiva modifiche manuali e rileggi credito utilizzato da modulo fiscale F24 ?"))) {
    // Ticked again once the box has finished its own change.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // The flag marks this as the window's own change, not a click by the operator. As the
          // queued call is bound to the window, Qt drops it if the window is destroyed first.
          running_ = true;
          OK_MODUTIF24->SetValue(true);
          running_ = false;
        },
        Qt::QueuedConnection);
    return;
  }
  run_->Sheet.Set(QStringLiteral("OK_MODUTIF24"), Currency());
  ShowOutcome(run_->RecomputeAfterEdit(year, SelectedActivity(), MESEREG->Value()));
  // Runs the whole settlement again, where ticking the box only needs the values redrawn.
  ShowSettlement();
}

void TWinDlgCalcIva::BOPENF24Click() {
  // The form's year is taken from the key itself, the four characters after the first three, and
  // not from the year on screen.
  if (ShowF24Form && run_ && !run_->PaymentF24Key.isEmpty())
    ShowF24Form(run_->PaymentF24Key.mid(3, 4), QStringLiteral("F24"), run_->PaymentF24Key);
}

namespace {

// An empty list has no current row to read, so it gives an empty key, which the callers treat as
// no form.
QString RowF24Key(TDataSet& list) {
  return list.IsEmpty() ? QString() : list.FieldByName(QStringLiteral("CODF24"))->AsString().trimmed();
}

}  // namespace

void TWinDlgCalcIva::BVISF241Click() {
  const QString key = run_ ? RowF24Key(run_->TABLIQ) : QString();
  if (ShowF24Form && !key.isEmpty()) ShowF24Form(key.mid(3, 4), QStringLiteral("F24"), key);
}

void TWinDlgCalcIva::BVISF242Click() {
  const QString key = run_ ? RowF24Key(run_->VERS) : QString();
  if (ShowF24Form && !key.isEmpty()) ShowF24Form(key.mid(3, 4), QStringLiteral("F24"), key);
}

void TWinDlgCalcIva::TABLIQAfterScroll() {
  // Repeats the conditions of the click handler for the row just reached, so the button follows
  // the selection.
  BVISF241->setEnabled(ShowF24Form && run_ && !RowF24Key(run_->TABLIQ).isEmpty());
}

void TWinDlgCalcIva::VERSAfterScroll() {
  BVISF242->setEnabled(ShowF24Form && run_ && !RowF24Key(run_->VERS).isEmpty());
}

}  // namespace crv
