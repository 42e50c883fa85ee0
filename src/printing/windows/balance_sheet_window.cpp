/*
 * Asks for the options of the balance sheet, builds the sheet and prints it through a grid that is
 * never shown. Confirming checks the period and starts the run, which collects the balances,
 * builds the rows, copies them into the STAMPA table and passes grid and table to the report. The
 * column names, sizes and titles are parallel arrays, and the table, the grid and the row copy all
 * rely on their order. The operator can stop the collecting and building, but not the filling of
 * the table.
 */
#include "printing/windows/balance_sheet_window.h"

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
#include "printing/windows/run_progress_window.h"

namespace crv {

namespace {
// Each printed row holds two halves side by side, positions 1 to 4 and 6 to 9, between three
// separators. Positions 4 and 9 are the amounts and are used as bare numbers below, so moving a
// column means changing those too.
const char* const kColumns[] = {"SEP1", "ID1", "CONTO1", "DES1", "IMPORTO1", "SEP2",
                                "ID2",  "CONTO2", "DES2", "IMPORTO2", "SEP3"};
const int kSizes[] = {1, 6, 8, 30, 15, 1, 6, 8, 30, 15, 1};
const char* const kTitles[] = {" ", " ", "Conto", "Descrizione", "Importo", " ", " ", " Conto", "Descrizione",
                               "Importo", " "};
}  // namespace

TWinSTPCON::TWinSTPCON(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSTPCON");
  setWindowTitle(QStringLiteral("Stampa situazione patrimoniale ed economica"));
  ProcedureNo = kProcedure;
  Config->ClassView = QStringLiteral("STPCON");
  Config->ClassPrint = QStringLiteral("STPCON");
  Config->DisableConfOK = true;

  auto* area = new QWidget(LayoutArea());
  ReportFormRows r(this, area);
  SELSALDO = r.Radio("SELSALDO", QStringLiteral(" Stampa totali conti .."),
                     {QStringLiteral("Solo totali di mastro"), QStringLiteral("Stampa totale conti")});
  SELDITTE = r.Radio("SELDITTE", QStringLiteral(" Stampa clienti e fornitori .."),
                     {QStringLiteral("Tutte le ditte"), QStringLiteral("Solo totali")});
  SELSEZIONI = r.Radio("SELSEZIONI", QStringLiteral(" Scelta sezioni .."),
                       {QStringLiteral("Tutte ..."), QStringLiteral("Attivo e passivo"), QStringLiteral("Costi e ricavi")});
  r.Row();
  SELOKPROVV = r.Radio("SELOKPROVV", QStringLiteral(" Scritture provvisorie"),
                       {QStringLiteral("Si ( tutti i movimenti)"), QStringLiteral("No ( solo definitivi )"),
                        QStringLiteral("Solo provvisori")});
  SELOKCHIU = r.Radio("SELOKCHIU", QStringLiteral(" Scritture di chiusura"),
                      {QStringLiteral("Si ( tutti i movimenti)"), QStringLiteral("No ( escludi )")});
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro"), 5, QStringLiteral("CENTRI"), &CENTRI_DES);
  CODCENTRO->HelpOnLine = QStringLiteral("Codice centro di costo/ricavo. ( a vuoto = tutti )");
  r.Row();
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 5, QStringLiteral("UNIPRO"), &UNIPRO_DES);
  UNIPRO->SetInputType(esTextNum);
  r.Row();
  DAT1 = r.Date("DAT1", QStringLiteral("periodo bilancio  dal"));
  DAT1->Required = true;
  DAT2 = r.Date("DAT2", QStringLiteral("al"));
  DAT2->Required = true;
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);

  // The amounts are defined through the shared helper, the other columns as plain text of the
  // listed size.
  for (int i = 0; i < 11; ++i) {
    const QString column = QString::fromLatin1(kColumns[i]);
    if (i == 4 || i == 9) DefineAmountTextColumns(STAMPA, {column});
    else STAMPA.FieldDefs().Add(column, ftString, kSizes[i]);
  }
  STAMPA.Open();
  // The labels go on after Open, when the definitions have become fields.
  for (int i = 0; i < 11; ++i) STAMPA.Fields(i)->DisplayLabel = QString::fromLatin1(kTitles[i]);
  ListaStampa = new TDBGrid(this);
  ListaStampa->setObjectName("ListaStampa");
  ListaStampa->SetDataSet(&STAMPA);
  StyleGrid(ListaStampa);
  // A fixed-pitch font keeps the digits of the amount texts in line under each other.
  SetGridFont(ListaStampa, QStringLiteral("Courier New"), 8);
  for (int i : {4, 9}) {
    ListaStampa->Model()->Columns()[i].Alignment = Qt::AlignRight | Qt::AlignVCenter;
    ListaStampa->Model()->Columns()[i].TitleAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }
  ListaStampa->hide();

  Config->FocusNEW = SELSALDO;
  // An empty centre means all of them, and the description says so because it also goes into the
  // printed title.
  CODCENTRO->OnChangeValue = [this](QObject*, const QString&, const QString& value) {
    if (value.trimmed().isEmpty()) CENTRI_DES->SetValue(QStringLiteral("Tutti ..."));
  };
  SELSEZIONI->OnChangeValue = [this](QObject*, int, int value) { ApplySections(value); };
  // The year start is looked up whenever the default is asked for, so it follows a change of year
  // while the window is open.
  DAT1->OnDefault = [this](QObject*) { DAT1->SetValue(CurrentCompanyContext().YearStart()); };
  // Up to today, or the whole year when today lies outside it (a year
  // changed before it begins, or left open after its end).
  DAT2->OnDefault = [this](QObject*) {
    const CompanyContext company = CurrentCompanyContext();
    DAT2->SetValue(CurrentYearBounds(company).ProposedEnd(company.Today()));
  };
  DAT1->OnArrive = [this](QObject*) { DAT1->selectAll(); };
  DAT2->OnArrive = [this](QObject*) { DAT2->selectAll(); };
  resize(720, 400);
}

TWinSTPCON::~TWinSTPCON() = default;

// The production unit applies only to costs and revenues, option 2. For the other sections code
// and description are emptied before the field is disabled, so no old unit shows or reaches the
// title.
void TWinSTPCON::ApplySections(int sections) {
  if (sections == 2) {
    UNIPRO->EnableField();
  } else {
    UNIPRO->SetValue(QString());
    UNIPRO_DES->SetValue(QString());
    UNIPRO->DisableField();
  }
}

void TWinSTPCON::InitDisplay() {
  TWinNormal::InitDisplay();
  for (TMRadioButton* radio : {SELSALDO, SELDITTE, SELSEZIONI, SELOKPROVV, SELOKCHIU}) radio->SetValue(0);
  // Called outright, so the production unit starts disabled even if setting the radio to 0 reports
  // no change.
  ApplySections(0);
  if (CODCENTRO->Value().isEmpty()) CENTRI_DES->SetValue(QStringLiteral("Tutti ..."));
  SaveKeyState();
  UpdateKeyPanel();
}

BalanceSheetChoice TWinSTPCON::Choice() const {
  BalanceSheetChoice c;
  c.SELSALDO = SELSALDO->Value();
  c.SELDITTE = SELDITTE->Value();
  c.SELSEZIONI = SELSEZIONI->Value();
  c.SELOKPROVV = SELOKPROVV->Value();
  c.SELOKCHIU = SELOKCHIU->Value();
  c.CODCENTRO = CODCENTRO->Value().trimmed();
  // The unit counts only with costs and revenues, whatever text the field holds, so it cannot
  // narrow a sheet that includes assets and liabilities.
  c.UNIPRO = c.SELSEZIONI == 2 ? UNIPRO->Value().trimmed() : QString();
  c.DAT1 = DAT1->Date();
  c.DAT2 = DAT2->Date();
  return c;
}

bool TWinSTPCON::ConfirmNew() {
  // The period check is handed over as a function and the print starts only if the confirmation
  // succeeds. The method returns false even after a good print, so its result says nothing about
  // the outcome.
  if (ConfirmPrint(*this, [this] { return ReversedPeriodRefusal(DAT1->Date(), DAT2->Date()); })) RunPrint();
  return false;
}

bool TWinSTPCON::RunPrint() {
  CompanyContext company = CurrentCompanyContext();
  const BalanceSheetChoice choice = Choice();
  AccountBalances rows;
  int provisional = 0;
  // Declared outside the block below, because the sheet is still needed after the progress window
  // has closed at the block's end.
  BalanceSheet sheet;
  {
    // From the reading of the journal to the built sheet; Esc stops it.
    std::optional<TRunProgressWindow> progress;
    if (!CollectBalancesForPrint(
            company, choice.DAT1, choice.DAT2,
            [&](AccountBalances* collected) {
              // The window opens only when collecting begins, after the warning about provisional
              // entries, so it does not stand over that box.
              progress.emplace(windowTitle());
              const Outcome r = CollectBalanceSheet(company, choice, collected, progress->Progress());
              if (!r || collected->empty()) progress.reset();  // the window's message comes next
              return r;
            },
            &rows, &provisional))
      return false;
    // Progress certainly holds a window here: reaching this line means the callback ran, succeeded
    // and found rows, the case in which it does not close it.
    if (Outcome built = BuildBalanceSheet(company, choice, rows, &sheet, progress->Progress()); !built) {
      // A stop by the operator ends quietly; for a real failure the window closes first so that
      // the message is not behind it.
      if (!progress->Stopped()) {
        progress.reset();
        ShowErrorBox(built.Message());
      }
      return false;
    }
  }
  // The table lives as long as the window, so the rows of the previous print go first.
  STAMPA.EmptyTable();
  for (const BalanceSheetRow& row : sheet.rows) {
    // The values follow the order of kColumns, since they are stored by position and not by name.
    const QString values[] = {row.SEP1, row.ID1, row.CONTO1, row.DES1, row.IMPORTO1, row.SEP2,
                              row.ID2,  row.CONTO2, row.DES2, row.IMPORTO2, row.SEP3};
    STAMPA.Append();
    for (int i = 0; i < 11; ++i) STAMPA.Fields(i)->SetAsString(values[i]);
    STAMPA.Post();
  }
  // Set at each print from the company's base currency: with EUR the title reads "Importo (EUR)".
  const QString amountTitle = QStringLiteral("Importo (") + company.Paracon().MONETABASE + QStringLiteral(")");
  for (int i : {4, 9}) ListaStampa->Model()->Columns()[i].Title = amountTitle;
  // The fitting comes after the rows are in the table and starts from the listed amount size of
  // 15.
  FitAmountColumns(STAMPA, {QStringLiteral("IMPORTO1"), QStringLiteral("IMPORTO2")}, kSizes[4]);
  // The title carries the note on provisional entries and the descriptions of centre and unit, so
  // the page states the limits it was printed with.
  return PrintReportRows(*ListaStampa, STAMPA,
                         BalanceSheetTitle(choice, ProvisionalEntriesNote(choice.SELOKPROVV, provisional),
                                           CENTRI_DES->Value(), UNIPRO_DES->Value()),
                         PdfFileName);
}

}  // namespace crv
