/*
 * Edits the PARAF24 row of accounts on three tabs: defaults by section and kind of tax, accounts
 * for single tax codes, and accounts by bank current account. The constructor creates the fields
 * under their column names and ties some together: two visible accounts feed hidden twins, and
 * each tax code governs its own account field. FormCreate asks for the row to be there, and
 * opening it for modification runs EnterEditing through the onFormVAR hook. The suggested accounts
 * are put just in the fields, so they are stored only if the operator saves.
 */
#include "yearend/windows/f24_accounts_window.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/ado_table.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "framework/ruzev_conf.h"
#include "framework/small_controls.h"
#include "ledger/engine/single_row_parameters.h"
#include "ledger/windows/register_form_rows.h"
#include "yearend/engine/payroll_postings.h"

namespace crv {

namespace {

// Pads to two digits, as the numbered columns need: 3 gives "03" and so TRIB03, while 18 stays
// "18".
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QLabel* FixedLabel(QWidget* parent, const QString& text, int width) {
  auto* label = new QLabel(text, parent);
  label->setFixedWidth(width);
  return label;
}

}  // namespace

TWinPARAF24::TWinPARAF24(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinPARAF24");
  setWindowTitle(QStringLiteral("Configurazione registrazioni modelli F24"));
  ProcedureNo = kProcedure;
  Master->SetTableName(QStringLiteral("PARAF24"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassPrint = QStringLiteral("PARAF24");

  auto* header = new TMPanel(LayoutArea());
  header->setText(QStringLiteral(" Indicare i sottoconti per la rilevazione del pagamento dei modelli F24 "));
  PAGER = new QTabWidget(LayoutArea());
  PAGER->setObjectName("PAGER");

  // Valori predefiniti.
  auto* defaults = new QWidget(PAGER);
  RegisterFormRows d(this, defaults);
  auto* cod = d.Text("COD", QString(), 2);
  // The key field is needed by the record but has nothing to tell the operator, as there is a
  // single row.
  cod->setVisible(false);
  Config->PrimaryField = cod;
  d.Row();
  d.Add(FixedLabel(defaults, QStringLiteral("Sezione"), 130));
  d.Add(FixedLabel(defaults, QStringLiteral("Tipo tributo"), 260));
  d.Add(FixedLabel(defaults, QStringLiteral("Codice sottoconto"), 200));
  // The rows are in screen order, which is not the order of the column numbers. An empty section
  // means the row belongs to the section last named above it. The last row of each section is the
  // required one, for what the other rows do not cover.
  const struct {
    const char* section;
    const char* kind;
    const char* column;
    bool required;
  } kDefaults[] = {
      {"Erario", "Redditi", "CONTO01", false},
      {"", "Iva", "CONTO03", false},
      {"", "Paghe", "CONTO02", false},
      {"", "Crediti d'imposta dipendenti", "CONTO06", false},
      {"", "Crediti d'imposta imprese", "CONTO07", false},
      {"", "Imposte sostitutive", "CONTO08", false},
      {"", "» Altro", "CONTOS1", true},
      {"Inps", "Paghe", "CONTO12", false},
      {"", "Inps art. / comm. / lav. autonomo", "CONTO13", false},
      {"", "» Altro", "CONTOS2", true},
      {"Regioni", "Irap", "CONTO04", false},
      {"", "Addizionale regionale", "CONTO10", false},
      {"", "» Altro", "CONTOS3", true},
      {"Ici ed enti locali", "Ici", "CONTO05", false},
      {"", "Addizionale comunale", "CONTO09", false},
      {"", "Diritti camerali", "CONTO11", false},
      {"", "» Altro", "CONTOS4", true},
      {"Inail e altri enti", "» Inail ed altri enti previdenziali", "CONTOS5", true},
  };
  QWidget* first = nullptr;
  QString section;
  for (const auto& row : kDefaults) {
    d.Row();
    d.Add(FixedLabel(defaults, QString::fromUtf8(row.section), 130));
    d.Add(FixedLabel(defaults, QString::fromUtf8(row.kind), 260));
    // The section is remembered so that rows with a blank label still get a full help line: the
    // second row has none of its own and shows "Erario - Iva".
    if (*row.section) section = QString::fromUtf8(row.section);
    TMEditStr* account = d.Account(QString::fromLatin1(row.column), QString());
    account->HelpOnLine = section + QStringLiteral(" - ") + QString::fromUtf8(row.kind);
    account->Required = row.required;
    // The first account of the table, CONTO01, becomes the field that takes the focus when
    // modification starts.
    if (!first) first = account;
  }
  // The hidden twins the posting reads.
  CONTO14 = d.Account("CONTO14", QString());
  CONTOS6 = d.Account("CONTOS6", QString());
  // Each account field comes with widgets named after its column plus "_DES". They are hidden by
  // name here, apart from the two fields themselves.
  for (const char* name : {"CONTO14", "CONTOS6"})
    for (QWidget* w : defaults->findChildren<QWidget*>(QString::fromLatin1(name) + "_DES")) w->setVisible(false);
  CONTO14->setVisible(false);
  CONTOS6->setVisible(false);
  d.Stretch();
  PAGER->addTab(defaults, QStringLiteral("Valori predefiniti"));
  // The loop above keeps no pointers, so the fields needed later are found again by object name. A
  // column renamed in the table but not here would give a null pointer, and CONTO13 and CONTOS5
  // are used without a check below.
  CONTO02 = defaults->findChild<TMEditStr*>("CONTO02");
  CONTO12 = defaults->findChild<TMEditStr*>("CONTO12");
  CONTO13 = defaults->findChild<TMEditStr*>("CONTO13");
  CONTOS5 = defaults->findChild<TMEditStr*>("CONTOS5");

  // Personalizza per codice tributo.
  auto* codes = new QWidget(PAGER);
  RegisterFormRows c(this, codes);
  c.Row();
  c.Add(FixedLabel(codes, QString(), 30));
  c.Add(FixedLabel(codes, QStringLiteral("Codice tributo o causale"), 170));
  c.Add(FixedLabel(codes, QStringLiteral("Codice sottoconto"), 200));
  for (int i = 0; i < kTaxCodeLines; ++i) {
    c.Row();
    c.Add(FixedLabel(codes, Two(i + 1), 30));
    TRIB[size_t(i)] = c.Upper("TRIB" + Two(i + 1), QString(), 8, 8);
    TRIB[size_t(i)]->HelpOnLine = QStringLiteral("Codice tributo o causale");
    TRIBCONTO[size_t(i)] = c.Account("TRIBCONTO" + Two(i + 1), QString());
    TRIBCONTO[size_t(i)]->HelpOnLine = QStringLiteral("Codice sottoconto tributo o causale ") + Two(i + 1);
    // Holding the focus tells a code typed by the operator from one set by the program, and just
    // the typed one may move the focus. The line number is captured by value because the loop
    // variable is gone when the handler runs.
    TRIB[size_t(i)]->OnChangeValue = [this, i](QObject*, const QString&, const QString&) {
      TaxCodeChanged(i, TRIB[size_t(i)]->hasFocus());
    };
  }
  c.Stretch();
  PAGER->addTab(codes, QStringLiteral("Personalizza per codice tributo"));

  // Modalità di pagamento.
  auto* payment = new QWidget(PAGER);
  RegisterFormRows p(this, payment);
  p.Account("CCBANCACONTO", QStringLiteral("Valore predefinito"));
  p.Row();
  p.Add(FixedLabel(payment, QString(), 30));
  p.Add(FixedLabel(payment, QStringLiteral("Conto corrente bancario"), 170));
  p.Add(FixedLabel(payment, QStringLiteral("Codice sottoconto"), 200));
  // Here the loop itself counts from 1, giving the pairs CCBANCA01 and CCBANCACONTO01 up to
  // CCBANCA05 and CCBANCACONTO05. The account above without a number is the default.
  for (int i = 1; i <= 5; ++i) {
    p.Row();
    p.Add(FixedLabel(payment, Two(i), 30));
    p.Text("CCBANCA" + Two(i), QString(), 16, 16);
    p.Account("CCBANCACONTO" + Two(i), QString());
  }
  p.Row();
  p.Add(new QLabel(QStringLiteral("Un modello F24 senza conto corrente viene registrato come pagato per cassa"),
                   payment));
  p.Stretch();
  PAGER->addTab(payment, QStringLiteral("Modalità di pagamento"));

  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(header);
  box->addWidget(PAGER, 1);

  // The twin is copied just while editing. A change outside it, such as one caused by reading a
  // record, leaves the twin with its own stored value. CONTOS5 and CONTOS6 below follow the same
  // rule.
  CONTO13->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    if (Config->EditMode()) CONTO14->SetValue(now);
  };
  CONTOS5->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    if (Config->EditMode()) CONTOS6->SetValue(now);
  };
  // The save brings the default accounts forward, where the required fields of the table above
  // are. The hook leaves the abort flag alone, so it refuses nothing.
  Config->onBeforeWrite = [this](QObject*, bool&) { PAGER->setCurrentIndex(0); };
  // After the controls opened for editing: the lines without a code close.
  Config->onFormVAR = [this](QObject*, bool&) { EnterEditing(); };
  Config->FocusVAR = first;
  resize(760, 700);
}

void TWinPARAF24::FormCreate() {
  TWinTabelle::FormCreate();
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome r = EnsureSingleRow(company, QStringLiteral("PARAF24"), {}, {}); !r) ShowErrorBox(r.Message());
}

// With a single row there is nothing to add or delete, so modification is the one operation opened
// here.
void TWinPARAF24::InitForm() {
  TWinTabelle::InitForm();
  KeyState[keNew] = false;
  KeyState[keDel] = false;
  KeyState[keVar] = true;
}

void TWinPARAF24::TaxCodeChanged(int line, bool fromField) {
  TMEditStr* code = TRIB[size_t(line)];
  TMEditStr* account = TRIBCONTO[size_t(line)];
  // A code made of spaces counts as no code.
  const bool filled = !code->Value().trimmed().isEmpty();
  account->Required = filled;
  account->setEnabled(filled);
  // The account of a line without a code is emptied just while editing, so that showing a record
  // does not alter its fields. An account already empty is not set again.
  if (!filled && !account->Value().isEmpty() && Config->EditMode()) account->SetValue(QString());
  if (!fromField) return;
  if (filled)
    account->setFocus();
  else
    TRIB[size_t((line + 1) % kTaxCodeLines)]->setFocus();
}

void TWinPARAF24::EnterEditing() {
  // Brings each line into agreement with its code when editing opens, without moving the focus.
  for (int i = 0; i < kTaxCodeLines; ++i) TaxCodeChanged(i, false);
  // The payroll's own accounts are the first guess for its F24 lines.
  CompanyContext company = CurrentCompanyContext();
  // A payroll account is taken only where the field is blank and the payroll has one, so an
  // account already chosen is kept.
  const PayrollAccounts payroll = ReadPayrollAccounts(company);
  if (CONTO02->Value().trimmed().isEmpty() && !payroll.C1001.isEmpty()) CONTO02->SetValue(payroll.C1001);
  if (CONTO12->Value().trimmed().isEmpty() && !payroll.CDM10DEB.isEmpty()) CONTO12->SetValue(payroll.CDM10DEB);
}

}  // namespace crv
