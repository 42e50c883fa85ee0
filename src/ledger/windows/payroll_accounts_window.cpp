/*
 * Generates the payroll configuration form from two constant tables, one of accounts and one of
 * column titles, instead of writing out each field. The window works on a single row, so the order
 * of calls matters: FormCreate asks the engine to ensure the payroll accounts, and InitForm then
 * leaves modification as the one editing key. A new account or title is added by extending a
 * table, with a field of that name to hold it.
 */
#include "ledger/windows/payroll_accounts_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "framework/medit_str.h"
#include "ledger/engine/single_row_parameters.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

// column serves twice: it names the edit field and, behind the prefix "LABEL_", it finds the
// caption that belongs to it.
struct PayrollAccount {
  const char* column;
  const char* label;
  bool economic;  // " E " income statement, " P " balance sheet
};

// The order here is the order on screen, one account per row, and the first entry is the field
// that gets the focus on modifying.
constexpr PayrollAccount kAccounts[] = {
    {"CSALARI", "Salari e stipendi", true},
    {"CONERIDEB", "Oneri contributivi a deb. azienda", true},
    {"CONERICRE", "Oneri contributivi a cre. azienda", true},
    {"CDIPENDENTI", "Dipendenti c/retribuzioni", false},
    {"CACCONTI", "Dipendenti c/acconti", false},
    {"CARRATT", "Arrotondamenti attivi", true},
    {"CARRPAS", "Arrotondamenti passivi", true},
    {"CDM10DEB", "INPS c/DM10 a debito", false},
    {"CDM10CRE", "INPS c/DM10 a credito", false},
    {"CEDILE", "Altri enti previdenziali", false},
    {"CSOCIALI", "Altri enti previdenziali   ( A )", false},
    {"CSOCIALI2", "( B )", false},
    {"C1001", "Erario c/ritenute 1001", false},
    {"C1012", "Erario c/ritenute 1012", false},
    {"CFISCALI", "Erario c/ritenute (altre)  ( A )", false},
    {"CFISCALI2", "( B )", false},
    {"CFISCALI3", "Imposta sostitutiva TFR 1712", false},
    {"CTFR", "Accantonamento TFR", true},
    {"CFDOTFR", "F/do accantonamewnto TFR", false},
    {"CTRASFERTE", "Trasferte", true},
};

// byDefault is a proposal offered through OnDefault; the operator can type another title over it.
struct Title {
  const char* column;
  const char* byDefault;
};

constexpr Title kTitles[] = {{"LABSOCIALI", "Altri ( A )"},
                             {"LABSOCIALI2", "Altri ( B )"},
                             {"LABFISCALI", "Add. reg"},
                             {"LABFISCALI2", "Add. com"},
                             {"LABCASED", "Cassa Edile"}};

}  // namespace

TWinWIZPAGCF::TWinWIZPAGCF(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinWIZPAGCF");
  setWindowTitle(QStringLiteral("Configurazione registrazione paghe e stipendi"));
  ProcedureNo = kPayrollAccountsProcedure;
  Master->SetTableName(QStringLiteral("WIZPAGCG"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassPrint = QStringLiteral("WIZPAGCF");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  // The base window needs a primary field, but with a single row there is no code to choose, so
  // the field exists and stays hidden.
  auto* cod = r.Text("COD", QString(), 2);
  cod->setVisible(false);
  Config->PrimaryField = cod;
  QWidget* first = nullptr;
  for (const PayrollAccount& a : kAccounts) {
    r.Add(new QLabel(a.economic ? QStringLiteral(" E ") : QStringLiteral(" P "), area));
    QString label = QString::fromUtf8(a.label);
    // Pads the label with a space and dots to 36 characters: "Salari e stipendi" has 17, so it
    // gets a space and 18 dots. The test keeps the dot count from going negative; a label of 35
    // gets the space alone, and a longer one stays as it is.
    if (label.size() < 36) label += QLatin1Char(' ') + QString(35 - label.size(), QLatin1Char('.'));
    // Has to come before the caption is looked up by name, since the field's row is created by
    // this call.
    TMEditStr* account = r.Account(QString::fromLatin1(a.column), label);
    // The fields line up, as the dots mean them to.
    if (auto* caption = area->findChild<QLabel*>(QStringLiteral("LABEL_") + a.column)) caption->setFixedWidth(250);
    if (!first) first = account;
    r.Row();
  }
  r.Heading(QStringLiteral(" Titolo colonna in fase di imputazione"));
  for (const Title& t : kTitles) {
    TMEditStr* title = r.Text(QString::fromLatin1(t.column), QString(), 12);
    title->HelpOnLine = QStringLiteral("Titolo colonna in fase di imputazione");
    const QString byDefault = QString::fromUtf8(t.byDefault);
    // Both the pointer and the text are captured by value, because the handler runs after the
    // loop's variables are gone.
    title->OnDefault = [title, byDefault](QObject*) { title->SetValue(byDefault); };
  }
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->FocusVAR = first;
  resize(760, 700);
}

// A failure to ensure the accounts is shown but does not stop the window from opening.
void TWinWIZPAGCF::FormCreate() {
  TWinTabelle::FormCreate();
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome r = EnsurePayrollAccounts(company); !r) ShowErrorBox(r.Message());
}

// The three keys are set after the base call so that its own settings do not override them. New
// and delete are off because the single row must neither gain a companion nor disappear.
void TWinWIZPAGCF::InitForm() {
  TWinTabelle::InitForm();
  KeyState[keNew] = false;
  KeyState[keDel] = false;
  KeyState[keVar] = true;
}

}  // namespace crv
