/*
 * Builds the tabbed window that edits the company's row of accounting parameters in table PARACON,
 * and puts a saved change into use. The constructor binds the table and creates the input fields
 * page by page, with the parameter account rows coming from the shared ParameterAccounts() list.
 * FormCreate then calls the engine to ensure the parameters, and InitForm leaves modification as
 * the one editing action enabled. On a save, the onAfterWrite callback fills the currency columns
 * and can abort. AfterVarPosted then reloads the parameters and warns about needed accounts that
 * are missing.
 */
#include "ledger/windows/accounting_parameters_window.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/parameter_account_needs.h"
#include "ledger/engine/parameter_accounts.h"
#include "ledger/engine/single_row_parameters.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

// Pairs a PARACON column with its caption. The caption is read as UTF-8 and the column as Latin-1,
// so column names must stay plain.
struct Labelled {
  const char* column;
  const char* label;
};

// The parameter accounts of a page, one per row, captions lined up.
void Accounts(RegisterFormRows& r, QWidget* page, const char* pageName) {
  // Rows come out in the order of ParameterAccounts(), so reordering that list reorders the form.
  for (const ParameterAccount& a : ParameterAccounts()) {
    // The whole page name is compared, not a prefix: for "Conti", an entry whose page is "Conti di
    // chiusura" is skipped. An entry whose page matches none of the names passed by the
    // constructor gets no row in this window, and no error is raised.
    if (qstrcmp(a.page, pageName) != 0) continue;
    r.Account(QString::fromLatin1(a.column), QString::fromUtf8(a.caption));
    // The lookup goes by object name and has to follow r.Account, which adds the row to the page.
    // If no label has that name, the row simply keeps its natural caption width.
    if (auto* caption = page->findChild<QLabel*>(QStringLiteral("LABEL_") + a.column)) caption->setFixedWidth(220);
    r.Row();
  }
}

// addTab appends, so the tabs stand in the order of the calls. The tab widget owns the page;
// callers must not delete the returned pointer.
QWidget* Page(QTabWidget* tabs, const QString& caption) {
  auto* page = new QWidget(tabs);
  tabs->addTab(page, caption);
  return page;
}

}  // namespace

// Each page is built in its own block, so its row builder is gone before the next page starts.
// Column names given to the builder must exist in PARACON.
TWinPARACON::TWinPARACON(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinPARACON");
  setWindowTitle(QStringLiteral("Opzioni di contabilità"));
  ProcedureNo = kAccountingParametersProcedure;
  Master->SetTableName(QStringLiteral("PARACON"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassPrint = QStringLiteral("PARACON");

  auto* tabs = new QTabWidget(LayoutArea());
  tabs->setObjectName("PAGINE");
  {
    RegisterFormRows r(this, Page(tabs, QStringLiteral("Generale")));
    auto* cod = r.Text("COD", QString(), 2);
    // The key field is hidden but still created, because Config->PrimaryField needs a control to
    // point to.
    cod->setVisible(false);
    Config->PrimaryField = cod;
    r.Choice("TIPOSTPGIO", QStringLiteral("Tipo stampa giornale"), {QStringLiteral("Ridotta")});
    auto* month = r.Choice("MESECHIUSURA", QStringLiteral("Mese chiusura bilancio"),
                           ItemTexts({"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
                                      "Settembre", "Ottobre", "Novembre", "Dicembre"}),
                           -1);
    // The default is set in a callback, so it applies when the form asks for defaults and not
    // while the window is being built. Capturing the combo by pointer is sound because the
    // callback belongs to that same combo.
    month->OnDefault = [month](QObject*) { month->SetValue(12); };
    r.Row();
    r.VatCode("IVAES10", QStringLiteral("Codice iva operazioni esenti Art.10"));
    r.Heading(QStringLiteral(" Liquidazione iva forfait"));
    r.Choice("OKFORF", QStringLiteral("Calcolo imposte iva e redditi forfettario ?"),
             {QStringLiteral("Forfait"), QStringLiteral("No")}, 1);
    r.Row();
    r.Number("FORFIVA", QStringLiteral("% Forfettizzazione iva: [73%] = Servizi,  [84%] = Profess.,  [60%] = Altre ..."),
             2, 7);
    r.Row();
    r.Number("FORFRED",
             QStringLiteral("% Forfettizzazione redditi: [75%] = Servizi,  [78%] = Profess.,  [61%] = Altre ..."), 2, 7);
    r.Row();
    r.Number("LIMFORF", QStringLiteral("Limite volume di affari liquidazione Forfait"), 2, 14);
    // These two lists serve both the current and the following fiscal year, so a changed entry
    // affects four fields at once.
    const QStringList periods = ItemTexts({"Mensile", "Trimestrale", "Trim. + IV trim."});
    const QStringList interests = {QStringLiteral("Si"), QStringLiteral("No"), QStringLiteral("4tr")};
    r.Heading(QStringLiteral(" Liquidazione iva"));
    r.Choice("TIPOIVAFISC", QStringLiteral("Periodicità liquidazione iva esercizio fiscale in corso"), periods);
    r.Row();
    r.Choice("OKINTFISC", QStringLiteral("Interessi su liq. iva periodica esercizio fiscale in corso"), interests, 1);
    r.Row();
    r.YesNo("OKTERZIFISC", QStringLiteral("Contabilità presso terzi ersercizio fiscale in corso"));
    r.Row();
    r.Choice("TIPOIVASUCC", QStringLiteral("Periodicità liquidazione iva esercizio fiscale successivo"), periods);
    r.Row();
    r.Choice("OKINTSUCC", QStringLiteral("Interessi su liq. iva periodica esercizio fiscale successivo"), interests, 1);
    r.Row();
    r.YesNo("OKTERZISUCC", QStringLiteral("Contabilità presso terzi ersercizio fiscale successivo"));
    r.Heading(QStringLiteral(" Opzioni varie "));
    r.Check("OKMULTIAZ", QStringLiteral("Registro multiaziendale"));
    r.Check("OKMULTIAZIVA", QStringLiteral("Reg. multiaziendale solo per iva"));
    r.Check("OKREGUNI", QStringLiteral("Registro iva unico Art.39"));
    r.Row();
    r.Check("OKIVAINDCOSTI", QStringLiteral("Iva indetraibile su costo"));
    r.Check("OKANA", QStringLiteral("Centri di costo"));
    r.Check("OKAUX3", QStringLiteral("Gestione registro riepilogativo IVA"));
    r.Row();
    auto* units = r.Check("OKUNIPRO", QStringLiteral("Unità produttive"));
    units->setToolTip(QStringLiteral("barrare per attivare più di una unità produttiva ( muti punto studi di settore )"));
    r.Heading(QStringLiteral(" Registri non previsti "));
    r.Check("NOREGACQ", QStringLiteral("Acquisti"));
    r.Check("NOREGVEN", QStringLiteral("Vendite"));
    r.Check("NOREGCOR", QStringLiteral("Corrisp."));
    r.Stretch();
  }
  {
    QWidget* page = Page(tabs, QStringLiteral("Conti"));
    RegisterFormRows r(this, page);
    Accounts(r, page, "Conti");
    r.Stretch();
  }
  {
    QWidget* page = Page(tabs, QStringLiteral("Conti di chiusura"));
    RegisterFormRows r(this, page);
    // The name given here must match the page text in ParameterAccounts() exactly; changing the
    // tab caption alone does not affect which accounts are picked.
    Accounts(r, page, "Conti di chiusura");
    r.Heading(QStringLiteral(" Agenzie di viaggio"));
    r.VatCode("IVAINTCEE", QStringLiteral("[ A ]  Oper. per viaggi interamente nella UE"));
    r.Row();
    r.VatCode("IVAFUORICEE", QStringLiteral("[ B ] Oper. per viaggi solo fuori dalla UE"));
    r.Row();
    r.VatCode("IVAMISTICEE", QStringLiteral("[ C ] Oper. per viaggi misti per la parte UE"));
    r.Row();
    r.VatCode("IVAMISTIFUORICEE", QStringLiteral("[ D ] Oper. per viaggi misti per la parte fuori UE"));
    r.Row();
    r.VatCode("IVACORRMISTI", QStringLiteral("[ E ] Corrispettivi misti UEE e FUORI UE"));
    r.Stretch();
  }
  {
    QWidget* page = Page(tabs, QStringLiteral("Compensi a terzi"));
    RegisterFormRows r(this, page);
    // The list type is spelled out because a range-for cannot deduce it from nested braces. The
    // temporary list lives until the loop ends.
    for (const Labelled& p : std::initializer_list<Labelled>{
             {"PERCCPA", "% Calcolo CPA professionisti"},
             {"PERCENASARCO", "% Calcolo ENASARCO agenti e rappresentanti di commercio"},
             {"PERCINPS1", "% INPS straordinaria (1) iscritti ad altre forme previdenziali"},
             {"PERCINPS2", "% INPS straordinaria (2) NON iscritti ad altre forme previdenziali"},
             {"PERCENPALS", "% Calcolo ENPALS ( spettacoli ) : valore totale"},
             {"PERCENPALSDITTA", "% Calcolo ENPALS ( spettacoli ) : quota a carico ditta"}}) {
      r.Number(QString::fromLatin1(p.column), QString::fromUtf8(p.label), 2, 7);
      r.Row();
    }
    // The same row builder is used again, so the accounts continue below the percentages.
    Accounts(r, page, "Compensi a terzi");
    r.Code("CODRIT", QStringLiteral("Codice tipo ritenute IRPEF subite"), 8, QStringLiteral("CODRIT"));
    r.Row();
    // Each text starts with its own zero-based position: "2 - Agente con ENASARCO" is the third
    // entry, index 2. Inserting or reordering entries would break that match.
    r.Choice("TIPOPREV", QString(),
             ItemTexts({"0 - Nessuna gestione ...", "1 - Professionista con CPA ", "2 - Agente con ENASARCO",
                        "3 - INPS straordinaria iscritti altre forme previd.",
                        "4 - INPS straord. NON iscritti altre forme previd.", "5 - Altro ...", "6 - ENPALS"}));
    r.Stretch();
  }
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(tabs);
  // The search by name works only after the Generale page has been built; before that it would
  // return null.
  Config->FocusVAR = findChild<QWidget*>(QStringLiteral("MESECHIUSURA"));
  // The columns written on every save; a failure fails the save.
  Config->onAfterWrite = [this](QObject*, bool& abort) {
    // An exception from a field assignment is turned into a message and abort = true here, so it
    // does not escape into the caller. On success abort keeps the value it came with.
    try {
      Master->FieldByName(QStringLiteral("DIVISA"))->SetAsString(QString::fromLatin1(kParametersCurrency));
      Master->FieldByName(QStringLiteral("CAMBIO"))->SetAsFloat(kParametersExchangeRate);
      Master->FieldByName(QStringLiteral("NRDECDIVISA"))->SetAsInteger(kParametersCurrencyDecimals);
    } catch (const std::exception& e) {
      ShowWindowError(QString::fromUtf8(e.what()));
      abort = true;
    }
  };
  resize(900, 680);
}

void TWinPARACON::FormCreate() {
  TWinTabelle::FormCreate();
  CompanyContext company = CurrentCompanyContext();
  // A failure is reported, but the window still goes on opening.
  if (const Outcome r = EnsureAccountingParameters(company); !r) ShowErrorBox(r.Message());
}

void TWinPARACON::InitForm() {
  TWinTabelle::InitForm();
  // Set after the base call so that the base class cannot overwrite them. The parameter row can be
  // changed, but not added or deleted from here.
  KeyState[keNew] = false;
  KeyState[keDel] = false;
  KeyState[keVar] = true;
}

void TWinPARACON::AfterVarPosted() {
  // The reload comes before the account check, which reads company.Paracon(). A failure with a
  // message ends the method, so no account warning follows; a failure with an empty message goes
  // on to the check.
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) {
    ShowErrorBox(r.Message());
    return;
  }
  // Saved all the same: an office may fill them in later, but it hears
  // which documents will be refused meanwhile.
  CompanyContext company = CurrentCompanyContext();
  const QString warning =
      MissingParameterAccountsWarning(MissingNeededParameterAccounts(company.Connection(), company.Paracon()));
  // An empty text means there is nothing to warn about. The box only informs: nothing saved is
  // undone.
  if (!warning.isEmpty()) ShowErrorBox(warning);
}

}  // namespace crv
