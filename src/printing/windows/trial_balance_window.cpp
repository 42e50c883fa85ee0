/*
 * Takes an account selection, a cost centre and a period from the operator and prints the matching
 * balances as a grid report. The constructor builds the fields and a hidden grid bound to the
 * in-memory table STAMPA. A confirmed print goes from ConfirmNew to RunPrint, which takes one copy
 * of the fields through Choice, collects the balances, turns them into text lines, refills STAMPA
 * and passes grid and table to PrintReportRows. STAMPA lives as long as the window, so each refill
 * has to empty it first.
 */
#include "printing/windows/trial_balance_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/periods.h"
#include "framework/operator_boxes.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "printing/windows/balance_print_steps.h"
#include "printing/windows/report_form_rows.h"

namespace crv {
namespace {
// RunPrint writes these columns by name, while the constructor titles and aligns them by position,
// so this order must stay in step with the titles there.
const QStringList kAmountColumns{QStringLiteral("DARE"), QStringLiteral("AVERE"), QStringLiteral("SALDO")};
// The amount columns' usual width, wider only for an amount that needs it.
constexpr int kAmountColumnWidth = 15;
}  // namespace

TWinBILVER::TWinBILVER(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinBILVER");
  setWindowTitle(QStringLiteral("Stampa bilancio di verifica"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("BILVER");
  Config->ClassPrint = QStringLiteral("BILVER");
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  SELSALDO = r.Radio("SELSALDO", QStringLiteral(" Seleziona conti .."),
                     {QStringLiteral("Conti movimentati"), QStringLiteral("Conti con saldo <> 0")});
  SELDITTE = r.Radio("SELDITTE", QStringLiteral(" Stampa clienti e fornitori .."),
                     {QStringLiteral("Tutte le ditte"), QStringLiteral("Solo totali")});
  r.Row();
  SELOKPROVV = r.Radio("SELOKPROVV", QStringLiteral(" Scritture provvisorie ?"),
                       {QStringLiteral("Si ( tutti i movimenti)"), QStringLiteral("No ( solo definitivi )"),
                        QStringLiteral("Solo provvisori")});
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro"), 5, QStringLiteral("CENTRI"), &CENTRI_DES);
  CODCENTRO->HelpOnLine = QStringLiteral("Codice centro di costo/ricavo. ( a vuoto = tutti )");
  r.Row();
  DAT1 = r.Date("DAT1", QStringLiteral("periodo bilancio  dal .."));
  DAT1->Required = true;
  DAT2 = r.Date("DAT2", QStringLiteral(".. al"));
  DAT2->Required = true;
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  // The columns must be defined before Open, and CONTO and DES come first so that the amounts take
  // positions 2 to 4.
  STAMPA.FieldDefs().Add(QStringLiteral("CONTO"), ftString, 8);
  STAMPA.FieldDefs().Add(QStringLiteral("DES"), ftString, 36);
  DefineAmountTextColumns(STAMPA, kAmountColumns);
  STAMPA.Open();
  const char* titles[] = {"Conto", "Descrizione", "Dare", "Avere", "Saldo"};
  // Titles go by position: 0 is CONTO, 1 is DES, and 2, 3 and 4 are the amounts.
  for (int i = 0; i < 5; ++i) STAMPA.Fields(i)->DisplayLabel = QString::fromLatin1(titles[i]);
  ListaStampa = new TDBGrid(this);
  ListaStampa->setObjectName("ListaStampa");
  ListaStampa->SetDataSet(&STAMPA);
  StyleGrid(ListaStampa);
  SetGridFont(ListaStampa, QStringLiteral("Courier New"), 8);
  // The amounts are stored as text, so their right alignment is set here by hand, for the heading
  // as well as the cells.
  for (int i = 2; i < 5; ++i) {
    ListaStampa->Model()->Columns()[i].Alignment = Qt::AlignRight | Qt::AlignVCenter;
    ListaStampa->Model()->Columns()[i].TitleAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
  // The grid is only the layout of the report: RunPrint fills its table and hands it to
  // PrintReportRows.
  ListaStampa->hide();

  Config->FocusNEW = SELSALDO;
  // An empty centre selects all centres. The description matters beyond the screen, because
  // RunPrint puts it in the report title.
  CODCENTRO->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    if (value.trimmed().isEmpty()) CENTRI_DES->SetValue(QStringLiteral("Tutti ..."));
  };
  DAT1->OnDefault = [this](QObject*) { DAT1->SetValue(CurrentCompanyContext().YearStart()); };
  // Up to today, or the whole year when today lies outside it (a year
  // changed before it begins, or left open after its end).
  DAT2->OnDefault = [this](QObject*) {
    const CompanyContext company = CurrentCompanyContext();
    DAT2->SetValue(CurrentYearBounds(company).ProposedEnd(company.Today()));
  };
  DAT1->OnArrive = [this](QObject*) { DAT1->selectAll(); };
  DAT2->OnArrive = [this](QObject*) { DAT2->selectAll(); };
  resize(640, 360);
}

TWinBILVER::~TWinBILVER() = default;


// The three radios go back to 0 at each call, while the centre and its description stay if already
// filled in.
void TWinBILVER::InitDisplay() {
  TWinNormal::InitDisplay();
  for (TMRadioButton* radio : {SELSALDO, SELDITTE, SELOKPROVV}) radio->SetValue(0);
  if (CODCENTRO->Value().isEmpty()) CENTRI_DES->SetValue(QStringLiteral("Tutti ..."));
  SaveKeyState();
  UpdateKeyPanel();
}

// Blanks around the centre code are cut, so a field holding only spaces counts as empty, that is,
// all centres.
TrialBalanceChoice TWinBILVER::Choice() const {
  TrialBalanceChoice c;
  c.SELSALDO = SELSALDO->Value();
  c.SELDITTE = SELDITTE->Value();
  c.SELOKPROVV = SELOKPROVV->Value();
  c.CODCENTRO = CODCENTRO->Value().trimmed();
  c.DAT1 = DAT1->Date();
  c.DAT2 = DAT2->Date();
  return c;
}

// The period check is passed as a callback, so it reads the dates when ConfirmPrint calls it, not
// before. The result of RunPrint is dropped because the window stays open either way.
bool TWinBILVER::ConfirmNew() {
  if (ConfirmPrint(*this, [this] { return ReversedPeriodRefusal(DAT1->Date(), DAT2->Date()); })) RunPrint();
  return false;
}

// Both early exits come before STAMPA is touched, so a failed collection or line build leaves the
// rows of the previous print in place.
bool TWinBILVER::RunPrint() {
  CompanyContext company = CurrentCompanyContext();
  const TrialBalanceChoice choice = Choice();
  AccountBalances rows;
  int provisional = 0;
  // The collector works on the same copy of the selection that later builds the lines and the
  // title, so the three cannot disagree. The count in provisional is used only for the note in the
  // title.
  if (!CollectBalancesForPrint(
          company, choice.DAT1, choice.DAT2,
          [&](AccountBalances* collected) { return CollectTrialBalance(company, choice, collected); }, &rows,
          &provisional))
    return false;
  TrialBalanceLines lines;
  if (Outcome built = BuildTrialBalanceLines(company, choice, rows, &lines); !built) {
    ShowErrorBox(built.Message());
    return false;
  }
  // Without this a second print from the same window would repeat the rows of the first.
  STAMPA.EmptyTable();
  for (const TrialBalanceLine& l : lines) {
    STAMPA.Append();
    STAMPA.FieldByName(QStringLiteral("CONTO"))->SetAsString(l.CONTO);
    STAMPA.FieldByName(QStringLiteral("DES"))->SetAsString(l.DES);
    STAMPA.FieldByName(QStringLiteral("DARE"))->SetAsString(l.DARE);
    STAMPA.FieldByName(QStringLiteral("AVERE"))->SetAsString(l.AVERE);
    STAMPA.FieldByName(QStringLiteral("SALDO"))->SetAsString(l.SALDO);
    STAMPA.Post();
  }
  // Must follow the loop, since the widths depend on the amounts now in the table.
  FitAmountColumns(STAMPA, kAmountColumns, kAmountColumnWidth);
  return PrintReportRows(
      *ListaStampa, STAMPA,
      TrialBalanceTitle(choice, ProvisionalEntriesNote(choice.SELOKPROVV, provisional), CENTRI_DES->Value()),
      PdfFileName);
}

}  // namespace crv
