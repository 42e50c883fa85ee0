// The settlement window at work: opening, the run for the selection shown,
// the operator's edits of the company page and what each result enables.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "books/company_context.h"
#include "books/company_values.h"
#include "books/paracon.h"
#include "framework/command_reason.h"
#include "framework/operator_boxes.h"
#include "common/program_identity.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "framework/grids/mdb_grid.h"
#include "framework/progress.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "framework/overview_mode.h"
#include "framework/ruzev_conf.h"
#include "vat/engine/period_consolidation.h"
#include "vat/engine/settlement_report.h"
#include "vat/windows/settlement_window.h"

namespace crv {
namespace {

// The amounts the operator types on the pages; a consolidated period shows
// them read-only.
const QStringList& OperatorInputs() {
  // The names serve as keys both of Amounts and of the settlement sheet. A name that has no edit
  // on the form is passed over by the loops that use this list.
  static const QStringList names = {"P1_CREPREC",  "P2_CREPREC",  "LIQ_COMPF24", "LIQ_COMPTRIMF24", "LIQ_CREPREC",
                                    "LIQ_REVRIMB", "LIQ_CRERIMB", "LIQ_CREDIMP", "LIQ_UTICRED",     "LIQ_UTIF24"};
  return names;
}

// Position gives the period value: entry i stands for value i + 1, so 1 to 12 are the months, 13
// is "Annuale" and 14 is "Liq. 20 Dic". RebuildPeriodList tells this list from the quarterly one
// by length alone, so the two must keep different lengths (14 and 6).
const QStringList kMonthlyPeriods = {"Gennaio",  "Febbraio", "Marzo",   "Aprile",     "Maggio",
                                     "Giugno",   "Luglio",   "Agosto",  "Settembre",  "Ottobre",
                                     "Novembre", "Dicembre", "Annuale", "Liq. 20 Dic"};
// Here 1 to 4 are the quarters, 5 is "Annuale" and 6 is "Liq. 20 Dic", so the same value means
// another period than in the monthly list.
const QStringList kQuarterlyPeriods = {"1 Trimestre", "2 Trimestre", "3 Trimestre",
                                       "4 Trimestre", "Annuale",     "Liq. 20 Dic"};

// Indexed by the sheet's METCALCACC less one, so the order must follow the numbers in the texts.
const char* const kAdvanceMethods[] = {"1. Storico", "2. Previsionale", "3. Analitico effettivo",
                                       "4. Soggetti settori particolari"};

}  // namespace

// Trimmed, so that a code made of blanks counts as no activity, which stands for the settlement of
// all activities together.
QString TWinDlgCalcIva::SelectedActivity() const { return CODATT->Value().trimmed(); }

// False means that the company's values could not be loaded, and callers must then stop. A failure
// to load the activities is shown, but the opening still succeeds.
bool TWinDlgCalcIva::OpenTables() {
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  // An existing context is overwritten in place, so its address stays the same for the run that
  // was built from it.
  if (company_)
    *company_ = CurrentCompanyContext();
  else
    company_ = std::make_unique<CompanyContext>(CurrentCompanyContext());
  // The run and its wiring are made once. Later openings keep the same datasets, grids and scroll
  // hooks, and so do not chain the hooks twice.
  if (!run_) {
    run_ = std::make_unique<SettlementRun>(*company_);
    Report().Attach(*run_);
    // Before the grids chain their own hooks to them.
    run_->TABLIQ.AfterScroll = [this](TDataSet&) { TABLIQAfterScroll(); };
    run_->VERS.AfterScroll = [this](TDataSet&) { VERSAfterScroll(); };
    ListaLiquidazioni->SetDataSet(&run_->TABLIQ);
    ListaVersamenti->SetDataSet(&run_->VERS);
    ListaTest->SetDataSet(&run_->TESTCOMP);
    ListaAcq->SetDataSet(&run_->Sheet.ACQ);
    ListaVen->SetDataSet(&run_->Sheet.VEN);
    ListaCor->SetDataSet(&run_->Sheet.COR);
    ListaCorVen->SetDataSet(&run_->Sheet.CORVEN);
    ListaInfo->SetDataSet(&run_->Sheet.INFO);
    for (TDataSet* list : std::initializer_list<TDataSet*>{&run_->TABLIQ, &run_->VERS, &run_->TESTCOMP, &run_->Sheet.ACQ,
                                                           &run_->Sheet.VEN, &run_->Sheet.COR, &run_->Sheet.CORVEN,
                                                           &run_->Sheet.INFO})
      ShowAmountsInItalian(*list);
  }
  // Unlike the wiring above, these two are assigned again at each opening, so the run follows
  // their present values.
  run_->F24Credit = F24Source;
  run_->TaxFormsYear = TaxFormsYear;
  ShowOutcome(run_->LoadActivities());
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  return true;
}

// Nothing is released: the run and the company context survive a closing, and the next OpenTables
// uses them again.
void TWinDlgCalcIva::CloseTables() {}

// An empty year means the current one, and a period of -1 asks for the next period to settle. The
// call returns after the modal window has closed.
void TWinDlgCalcIva::Execute(const QString& year, int periodValue, bool autoRun) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  if (!OpenTables()) return;
  // While running_ is set, the year handler does nothing and the activity handler clears no
  // results. The fields can thus be filled one by one, and the refresh is done by hand once they
  // are complete.
  running_ = true;
  ANNOREG->SetValue(year.isEmpty() ? QString::number(company_->Today().year()) : year);
  // This comes before the period is set, because the list depends on the year's periodicity and a
  // rebuild puts the selection back to 1.
  RebuildPeriodList();
  // Without a period asked for, the one to settle next is offered.
  MESEREG->SetValue(periodValue == -1 ? NextPeriodToSettle(*company_, ANNOREG->Value().trimmed(), company_->Today())
                                      : periodValue);
  running_ = false;
  OnActivityChanged();
  ShowConsolidatedMonths();
  CommitCurrentField();
  if (OverviewMode)
    setWindowTitle(QStringLiteral(" Liquidazione iva (") + CurrentCompanyCode + "-" + CurrentCompanyName + ")");
  // VAT rows left without their document would be summed into the periods.
  ShowOutcome(DeleteOrphanVatRows(*company_));
  // Run before the modal loop starts, so the window opens with its results already in place.
  if (autoRun) ShowSettlement();
  ShowModal();
  CloseTables();
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
}

// The same calculation without opening the window. The caller learns the outcome from the returned
// flag, and the fields are filled from the sheet even when the run fails.
bool TWinDlgCalcIva::ComputeHeadless(const QString& year, const QString& activity, bool definitive, int periodValue) {
  if (!OpenTables()) return false;
  running_ = true;
  bool ok = false;
  {
    // The block ends the progress window's life before the values are shown. Progress is emptied
    // first, because run_ lives on and would otherwise keep a callback into a destroyed window.
    ProgressWindowRun shown;
    run_->Progress = shown.Progress();
    ok = run_->RunSettlement(year, activity, definitive, periodValue).Ok();
    run_->Progress = {};
  }
  running_ = false;
  ShowValues();
  CloseTables();
  return ok;
}

void TWinDlgCalcIva::RebuildPeriodList() {
  const bool quarterly = run_ && run_->IsQuarterly(ANNOREG->Value().trimmed());
  const QStringList& items = quarterly ? kQuarterlyPeriods : kMonthlyPeriods;
  // Equal length means the right list is already there, and the chosen period is kept: going from
  // one monthly year to another leaves "Marzo" selected. Otherwise the selection returns to the
  // first period.
  if (MESEREG->count() == items.size()) return;
  // The earlier state is restored instead of plain false, since Execute calls this with running_
  // already set and still has fields to fill.
  const bool wasRunning = running_;
  running_ = true;
  MESEREG->clear();
  MESEREG->addItems(items);
  MESEREG->SetValue(1);
  running_ = wasRunning;
}

void TWinDlgCalcIva::OnYearChanged() {
  if (running_) return;
  ShowConsolidatedMonths();
  // Outside edit mode the marks of the consolidated months follow the year, but the period list
  // and the results stay.
  if (!Config->EditMode()) return;
  RebuildPeriodList();
  ClearResults();
}

void TWinDlgCalcIva::OnActivityChanged() {
  // The description is set even while running_ holds the rest back, so an empty activity gets its
  // text during the opening too.
  if (SelectedActivity().isEmpty()) CODATT_DES->SetValue(QStringLiteral("Liquidazione IVA .."));
  if (running_) return;
  ClearResults();
}

// Brings the window back to the state before a calculation. With ResultsShown false, edits of
// amounts are ignored and no page can be printed.
void TWinDlgCalcIva::ClearResults() {
  ResultsShown = false;
  PageControl->hide();
  for (QPushButton* b : {BPRINT, BEXPORT, BSTPIVA, BFISC_COMP, BOPENF24, BSAVEANN, BVISF241, BVISF242})
    b->setEnabled(false);
  // These two are given a reason to tell the operator, where the buttons above are simply
  // disabled.
  for (QPushButton* b : {BCONSOLIDA, BRIAPRI})
    ShowCommandAvailable(b, QStringLiteral("Calcolare prima la liquidazione del periodo (calcola liquid.)"));
}

// Has to run again whenever ResultsShown changes to true, not just on a change of page, or the two
// buttons would stay disabled.
void TWinDlgCalcIva::PageControlChange() {
  QWidget* page = PageControl->currentWidget();
  const bool printable = ResultsShown && (page == pagI || page == pagVERS || page == pagLIQ || page == pagL);
  BPRINT->setEnabled(printable);
  BEXPORT->setEnabled(printable);
}

// The two groups of pages exclude each other: one activity shows its detail pages, all activities
// together show the list, the payments and PagT. The current page is chosen last, from the group
// just made visible.
void TWinDlgCalcIva::ShowPages(bool allActivities) {
  for (QWidget* page : {pagP1, pagP2, pagE, pagF, pagG, pagJ, pagL, pagI})
    PageControl->setTabVisible(PageControl->indexOf(page), !allActivities);
  for (QWidget* page : {pagLIQ, pagVERS, PagT}) PageControl->setTabVisible(PageControl->indexOf(page), allActivities);
  PageControl->setCurrentWidget(allActivities ? pagLIQ : pagP1);
}

// Switches the inputs without asking the sheet. A later ShowValues applies the finer rule, which
// also looks at IsEditable and at the definitive mark.
void TWinDlgCalcIva::SetInputsEditable(bool editable) {
  for (const QString& name : OperatorInputs()) {
    TMEditNum* edit = Amounts.value(name);
    if (!edit) continue;
    editable ? edit->SetEditableStyle() : edit->SetReadOnlyStyle();
  }
}

// Copies the sheet into the controls and calculates nothing. OKDEF must hold the mark of the
// period shown before this is called, since it decides whether the inputs can be edited.
void TWinDlgCalcIva::ShowValues() {
  if (!run_) return;
  const PeriodTotalsSheet& sheet = run_->Sheet;
  const bool wasRunning = running_;
  running_ = true;
  for (auto it = Amounts.constBegin(); it != Amounts.constEnd(); ++it) it.value()->SetValue(sheet.Value(it.key()));
  const bool consolidated = OKDEF->Value() == QLatin1String("X");
  for (const QString& name : OperatorInputs()) {
    TMEditNum* edit = Amounts.value(name);
    if (!edit) continue;
    // Both conditions are needed: the sheet must allow the field and the period must not be
    // definitive. With "X" in OKDEF every input here is read-only.
    sheet.IsEditable(name) && !consolidated ? edit->SetEditableStyle() : edit->SetReadOnlyStyle();
  }
  // The sheet keeps this flag as an amount, and a value other than zero ticks the box.
  OK_MODUTIF24->SetValue(sheet.Value(QStringLiteral("OK_MODUTIF24")) != Currency());
  OK_MODUTIF24->setVisible(!run_->ModUtiF24Hidden && !run_->ModUtiF24HiddenNow);
  const int method = int(sheet.Value(QStringLiteral("METCALCACC")).ToDouble());
  // The range test protects the array: 2 gives "2. Previsionale", while 0 or 5 gives an empty
  // text.
  METCALCACC->setText(method >= 1 && method <= 4 ? QString::fromLatin1(kAdvanceMethods[method - 1]) : QString());
  LAB_RESCRE->setText(QStringLiteral("Residuo credito utilizzabile: ") + run_->ResidualCredit.ToPlainText(2));
  BAUTO18->setEnabled(run_->CreditUseEditable);
  for (TMDBGrid* grid :
       {ListaLiquidazioni, ListaVersamenti, ListaTest, ListaAcq, ListaVen, ListaCor, ListaCorVen, ListaInfo})
    grid->SetDataSet(grid->DataSet());
  running_ = wasRunning;
}

void TWinDlgCalcIva::ShowSettlement() {
  if (!run_ && !OpenTables()) return;
  const QString year = ANNOREG->Value().trimmed();
  const QString activity = SelectedActivity();
  const int value = MESEREG->Value();
  running_ = true;
  // Cleared before the run, so that the mark of an earlier period does not remain if this one is
  // refused.
  OKDEF->SetValue(QString());
  Outcome r = Outcome::Success();
  {
    ProgressWindowRun shown;
    run_->Progress = shown.Progress();
    r = run_->RunSettlement(year, activity, false, value);
    run_->Progress = {};
  }
  running_ = false;
  // A refusal ends here, without touching the pages. Other failures go on, so that what the run
  // did fill can be seen, and their message comes after the results.
  if (!r && r.kind() == FailureKind::Refused) {
    ShowErrorBox(r.Message());
    return;
  }
  // The selection shown stays what was asked; the run leaves it untouched.
  const int code = run_->CodeOf(year, value);
  QString mark;
  ShowOutcome(run_->ReadDefinitiveMark(year, activity, code, &mark));
  OKDEF->SetValue(mark);
  // Comes after OKDEF has its mark, which ShowValues reads to lock the inputs.
  ShowValues();
  ShowPages(run_->AllActivities);
  ResultsShown = true;
  PageControl->show();
  PageControlChange();
  BSTPIVA->setEnabled(true);
  const bool quarterly = run_->QuarterlyYear;
  // Value 5 is "Maggio" in a monthly year and can be closed, but "Annuale" in a quarterly one and
  // cannot.
  const bool periodic = quarterly ? value <= 4 : value <= 12;
  // A period is closed (and reopened) for all the activities together, a
  // month or a quarter at a time, in a year still open.
  const QString notClosable =
      year.toInt() < company_->FiscalYear()
          ? QString::fromUtf8("L'anno scelto precede l'esercizio della ditta: i suoi periodi sono chiusi")
      : !run_->AllActivities ? QString::fromUtf8("Si consolida la liquidazione di tutte le attività: lasciare vuota l'attività")
      : !periodic           ? QString::fromUtf8("Si consolida un periodo mensile o trimestrale, non l'annuale")
                            : QString();
  // The first reason that applies is the one given, and an empty text makes the command available.
  // A past year is therefore reported even if an activity is also chosen.
  ShowCommandAvailable(BCONSOLIDA, notClosable);
  ShowCommandAvailable(BRIAPRI, notClosable);
  BFISC_COMP->setEnabled(year >= QLatin1String("2007") && FiscalLink);
  BSAVEANN->setEnabled(run_->SaveAnnualEnabled && SaveAnnualReturnData);
  BFISC_IVA->setEnabled(bool(FiscalLink));
  BFISC_F24->setEnabled(bool(FiscalLink));
  TABLIQAfterScroll();
  VERSAfterScroll();
  BOPENF24->setEnabled(!run_->PaymentF24Key.isEmpty() && ShowF24Form);
  if (!r) ShowErrorBox(r.Message());
  if (!run_->CreditUseWarning.isEmpty()) ShowErrorBox(run_->CreditUseWarning);
  // Done last, because the archive row takes the definitive mark from OKDEF and the amounts from
  // the finished sheet.
  StoreArchive(false);
}

// Without a connected global database there is nothing to write, and the method returns silently.
void TWinDlgCalcIva::StoreArchive(bool saved) {
  // The office overview's result row is a copy: a failure to write it does
  // not stop the operator, but is shown, since the overview goes stale.
  if (!DataControl || !DataControl->DBGlobal.Connected() || !run_) return;
  const QString year = ANNOREG->Value().trimmed();
  ArchiveInfo info{year,
                   company_->CompanyCode(),
                   run_->CodeOf(year, MESEREG->Value()),
                   run_->QuarterlyYear,
                   run_->Sheet.Value(QStringLiteral("LIQ_CRESUCC")),
                   run_->Sheet.Value(QStringLiteral("LIQ_DAVERS")),
                   OKDEF->Value() == QLatin1String("X"),
                   saved};
  ShowOutcome(StoreArchiveInfo(DataControl->DBGlobal, info, company_->OperatorCode(), company_->Now(),
                               QString::fromLatin1(ProgramKind)));
}

void TWinDlgCalcIva::OnAmountEdited(const QString& name, Currency value) {
  if (!run_ || !ResultsShown || !Config->EditMode()) return;
  const QString year = ANNOREG->Value().trimmed();
  Outcome r = Outcome::Success();
  // The two carried credits have a recomputation of their own, which receives the name and the new
  // value. The other amounts are first put in the sheet, and the recomputation then reads them
  // there.
  if (name == QLatin1String("P1_CREPREC") || name == QLatin1String("P2_CREPREC")) {
    r = run_->RecomputeCarriedCredit(year, SelectedActivity(), MESEREG->Value(), name, value);
  } else {
    // OK_MODUTIF24 is not stored from here, yet it still leads to the recomputation below.
    if (name != QLatin1String("OK_MODUTIF24")) run_->Sheet.Set(name, value);
    // The annual sums are shown only.
    if (name.startsWith(QLatin1String("ANN_"))) return;
    r = run_->RecomputeAfterEdit(year, SelectedActivity(), MESEREG->Value());
  }
  // Done after a failure too, so the fields show what the sheet holds and not merely what was
  // typed.
  ShowValues();
  ShowOutcome(r);
  if (r && !run_->CreditUseWarning.isEmpty()) ShowErrorBox(run_->CreditUseWarning);
  // The credit used is recorded on the tax-return package's card too.
  if (r && name == QLatin1String("LIQ_UTICRED")) BFISC_COMPClick();
}

// For failures that the operator must see but that do not stop the caller.
void TWinDlgCalcIva::ShowOutcome(const Outcome& r) {
  if (!r) ShowErrorBox(r.Message());
}

}  // namespace crv
