/*
 * Builds and drives the fixed-asset card: a head, four tabbed pages and the rules that keep
 * dependent figures in step. The constructor creates the fields and then wires them; from there a
 * changed field calls an Apply method, which sets other fields whose own rules may carry the
 * change further. Reading a card also loads its yearly rows and their sums, which the totals start
 * from. Rows are edited in a separate dialog, after which the card has to be saved. A code drawn
 * for a new card is held until the card is saved or given back when it is abandoned.
 */
#include "assets/windows/asset_register_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "assets/engine/asset_card_rows.h"
#include "assets/windows/depreciation_row_dialog.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "data/row_routines.h"
#include "entry/engine/assets_bought.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/side_record_kinds.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

QWidget* NewPage(QTabWidget* tabs, const QString& caption) {
  auto* page = new QWidget(tabs);
  tabs->addTab(page, caption);
  return page;
}

// For figures the window works out itself: they take values from code, but the operator can't
// reach them by key or click.
void ShowOnly(TMEditNum* edit) {
  edit->SetReadOnlyStyle();
  edit->NotEnableVar = true;
  edit->setFocusPolicy(Qt::NoFocus);
}

// Columns of a read-only grid: field, title, amount.
struct GridColumn {
  const char* field;
  const char* title;
  bool amount;
};

// Hides all fields of the set first, then shows the listed ones, so a field added to the set later
// stays out of the grid until it is named here. The set must already be defined, since each listed
// name is looked up and used at once.
void ShowColumns(TDBGrid* grid, TMemDataSet& rows, std::initializer_list<GridColumn> shown) {
  for (int i = 0; i < rows.FieldCount(); ++i) rows.Fields(i)->Visible = false;
  std::vector<TGridColumn> columns;
  for (const GridColumn& c : shown) {
    TField* f = rows.FieldByName(F(c.field));
    f->Visible = true;
    f->DisplayLabel = QString::fromUtf8(c.title);
    // The third section of the format is a blank, so a zero amount appears as an empty cell rather
    // than 0.00.
    if (c.amount) f->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
    TGridColumn column;
    column.FieldName = F(c.field);
    column.Title = QString::fromUtf8(c.title);
    columns.push_back(column);
  }
  grid->SetDataSet(&rows);
  grid->Model()->SetColumns(columns);
  grid->SetReadOnly(true);
  StyleGrid(grid);
}

}  // namespace

TWinCESPITI::TWinCESPITI(QWidget* parent) : TWinDocumentPart(QLatin1String(kPurchaseAssetCards), parent) {
  setObjectName("WinCESPITI");
  setWindowTitle(QStringLiteral("Archivio cespiti"));
  ProcedureNo = kProcedure;
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->FindKeyName = QStringLiteral("PrimaryKey");
  Config->SyncKey = QStringLiteral("PrimaryKey");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice cespite, C,4");
  Config->ClassView = QStringLiteral("CESPITI");
  Config->ClassPrint = QStringLiteral("CESPITI");

  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  BuildHead(area);
  PAGINE = new QTabWidget(area);
  PAGINE->setObjectName("PAGINE");
  PageAccounts = NewPage(PAGINE, QStringLiteral("1 - Riporti / Conti automatismi "));
  PageLeasing = NewPage(PAGINE, QStringLiteral("2 - Leasing "));
  PageRows = NewPage(PAGINE, QStringLiteral("3 - Ammortamenti + Incr/Decr. "));
  PageSale = NewPage(PAGINE, QStringLiteral("4 - Cessione dismissione "));
  BuildAccountsPage();
  BuildLeasingPage();
  BuildRowsPage();
  BuildSalePage();
  static_cast<QVBoxLayout*>(area->layout())->addWidget(PAGINE, 1);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = DES;
  Config->FocusVAR = DES;
  // The row buttons call the dialog through this function: mode 1 adds, 2 changes and 3 deletes,
  // with row number 0 for a row that doesn't exist yet. A true result makes the caller reload the
  // rows and totals.
  RowEditor = [this](const QString& code, const QString& year, int mode, int nrig) {
    TWinCespiti_F1 editor(this);
    return editor.Execute(code, year, mode, nrig);
  };
  // Has to follow the building of the head and of all pages, because it attaches handlers to
  // fields from each of them.
  WireRules();
  resize(1000, 760);
}

void TWinCESPITI::BuildHead(QWidget* area) {
  RegisterFormRows r(this, area);
  COD = r.Digits("COD", QStringLiteral("Codice"), 4);
  // The code is drawn by the window for a new card and is the key of its rows, so it isn't open to
  // change afterwards.
  COD->NotEnableVar = true;
  COD->HelpOnLine = QStringLiteral("Codice cespite");
  DES = r.Upper("DES", QStringLiteral("Descrizione"), 30);
  DES->Required = true;
  DES->HelpOnLine = QStringLiteral("Descrizione cespite");
  CODRIFCESP = r.Code("CODRIFCESP", QStringLiteral("Sub-scheda di"), 4, QStringLiteral("CESPITINEW"), QString(),
                      QStringLiteral("CESPITI"));
  r.Row();
  NOTE = r.Text("NOTE", QStringLiteral("Note"), 48);
  UBICAZ = r.Text("UBICAZ", QStringLiteral("Ubicazione"), 20);
  r.Row();
  CODGRP = r.Code("CODGRP", QStringLiteral("Gruppo"), 2, QStringLiteral("CESPGRP"), QStringLiteral("DATI_TABELLE"));
  CODGRP->Required = true;
  CODSET = r.Code("CODSET", QStringLiteral("Specie"), 2, QStringLiteral("CESPSET"), QStringLiteral("DATI_TABELLE"),
                  QStringLiteral("CESPSET"), QStringLiteral("CODSET"));
  CODSET->Required = true;
  // %1 stands for the group, which WireRules keeps current through WhereP1.
  CODSET->Link.WhereSubsel = QStringLiteral("CESPSET.CODGRP = %1");
  r.Row();
  CODCAT = r.Code("CODCAT", QStringLiteral("Categoria"), 2, QStringLiteral("CESPCAT"), QStringLiteral("DATI_TABELLE"),
                  QStringLiteral("CESPCAT"), QStringLiteral("CODCAT"));
  CODCAT->Required = true;
  // A category is identified by group and species together: with group 05 and species 02 the link
  // looks only among the categories of 05/02. The two values arrive through WhereP1 and WhereP2.
  CODCAT->Link.WhereSubsel = QStringLiteral("CESPCAT.CODGRP = %1 AND CESPCAT.CODSET = %2");
  r.Row();
  CODFOR = r.Code("CODFOR", QStringLiteral("Fornitore"), 6, QStringLiteral("FORNITO"));
  NRPROT = r.Digits("NRPROT", QStringLiteral("Prot."), 6);
  DATREG = r.Date("DATREG", QStringLiteral("del"));
  IDDOC = r.Shown("IDDOC", QStringLiteral("Id."), 8);
  IDDOC->NotWriteTable = true;
  r.Row();
  NRDOC = r.Digits("NRDOC", QStringLiteral("Documento nr."), 6);
  SERIE = r.Upper("SERIE", QStringLiteral("Serie"), 1);
  DATACQ = r.Date("DATACQ", QStringLiteral("Data acquisto"));
  DATACQ->Required = true;
  DATINI = r.Date("DATINI", QStringLiteral("Entrata in funzione"));
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro"), 4, QStringLiteral("CENTRI"));
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità prod."), 2, QStringLiteral("UNIPRO"));
  r.Row();
  TOTACQ = r.Number("TOTACQ", QStringLiteral("Costo acquisto"), 2, 14);
  TOTACQ->Required = true;
  TOTNOSOGG = r.Number("TOTNOSOGG", QStringLiteral("di cui non soggetto iva"), 2, 14);
  AMMANNO = r.YesNo("AMMANNO", QStringLiteral("Amm.le nell'anno"));
  r.Row();
  PNOR = r.Number("PNOR", QStringLiteral("% Amm. ordinario"), 2, 7);
  PANT = r.Number("PANT", QStringLiteral("% Anticipato"), 2, 7);
  PRID = r.Number("PRID", QStringLiteral("% Ridotto"), 2, 7);
  r.Row();
  TIPODED = r.Code("TIPODED", QStringLiteral("Deducibilità"), 2, QStringLiteral("CESPDED"), QStringLiteral("DATI_TABELLE"),
                   QStringLiteral("CESPDED"));
  PERCDED = r.Number("PERCDED", QStringLiteral("% Ded."), 2, 7);
  NOAMM = r.Number("NOAMM", QStringLiteral("Quota non amm.le"), 2, 14);
  TETTOMAX = r.Number("TETTOMAX", QStringLiteral("Valore massimo amm.le"), 2, 14);
  r.Row();
  TITUTI = r.Choice("TITUTI", QStringLiteral("Titolo"),
                    ItemTexts({"0. di proprietà", "1. in Leasing", "2. in comodato", "3. a noleggio",
                               "4. dato in affitto"}));
  ESCREG = r.Choice("ESCREG", QStringLiteral("Stampa su registro"), {QStringLiteral("No"), QStringLiteral("Si")}, 1);
  OKUSATO = r.YesNo("OKUSATO", QStringLiteral("Usato"));
  r.Row();
  OKCOM = r.Choice("OKCOM", QStringLiteral("Società di comodo"),
                   ItemTexts({"0.No", "1.Titoli e crediti", "2.Immobili ed altri beni", "3.Immobili A/10",
                              "4.Immobili abitativi", "5.Altre immobilizzazioni", "6.Beni piccoli comuni"}));
  OKPARA = r.Choice("OKPARA", QStringLiteral("Parametri / studi"),
                    ItemTexts({"0.Si", "1.Beni strum. elettronici", "2.Con ded. spett.te", "3.No"}));
  r.Row();
  L388 = r.Choice("L388", QStringLiteral("Pratica L.388"),
                  ItemTexts({"No", "Pr. 1", "Pr. 2", "Pr. 3", "Pr. 4"}));
  PERCSPESE = r.Choice("PERCSPESE", QStringLiteral("% Spese manutenzione"),
                       ItemTexts({"No      Non concorre al calcolo", "5%      Ordinaria", "11%    Siderurgia",
                                  "15%    Estrattivo", "25%    Trasporti"}),
                       1);
  for (TMEditNum* rate : {PNOR, PANT, PRID, PERCDED}) rate->SetEnableNeg(false);
}

void TWinCESPITI::BuildAccountsPage() {
  RegisterFormRows r(this, PageAccounts);
  // Adds one account field on a line of its own; the label gets a fixed width so that the fields
  // line up under each other whatever the length of the caption.
  auto account = [&](const char* name, const char* caption) {
    TMEditStr* e = r.Account(F(name), QString::fromUtf8(caption));
    if (auto* label = PageAccounts->findChild<QLabel*>(QStringLiteral("LABEL_") + F(name))) label->setFixedWidth(240);
    r.Row();
    return e;
  };
  AMMNOR = account("AMMNOR", "Amm.to ordinario quota deducibile");
  AMMIND = account("AMMIND", "Amm.to ordinario quota indeducibile");
  AMMFDONOR = account("AMMFDONOR", "Fondo ammortamento");
  CONTOPATR = account("CONTOPATR", "Conto imputazione contabile");
  RISCLEASING = account("RISCLEASING", "Risconto maxicanone leasing");
  QUOTALEASING = account("QUOTALEASING", "Quota annua maxicanone leasing");
  r.Heading(QStringLiteral(" Riporti da precedente registro "));
  // These three carried-over amounts are added to the picture by ApplyTotals together with the
  // sums of the card's rows, so changing one of them moves the fund, the value and the residual on
  // page 3.
  RIPTOTINC = r.Number("RIPTOTINC", QStringLiteral("Rivalutazioni / svalutazioni"), 2, 14);
  r.Row();
  RIPQUOTEAMM = r.Number("RIPQUOTEAMM", QStringLiteral("Fondo ammortamento"), 2, 14);
  RIPQUOTENOAMM = r.Number("RIPQUOTENOAMM", QStringLiteral("di cui non deducibile"), 2, 14);
  r.Stretch();
}

void TWinCESPITI::BuildLeasingPage() {
  RegisterFormRows r(this, PageLeasing);
  LCODIVA = r.VatCode("LCODIVA", QStringLiteral("Codice iva"));
  PERCIVA = r.Number("PERCIVA", QStringLiteral("% Iva"), 2, 7);
  // The rate is neither read from nor written to the card: it is derived from LCODIVA, after each
  // read and again in ApplyLeasing.
  PERCIVA->NotReadTable = true;
  PERCIVA->NotWriteTable = true;
  ShowOnly(PERCIVA);
  LPERCIND = r.Number("LPERCIND", QStringLiteral("% Iva indetraibile"), 2, 7);
  r.Row();
  LDATINI = r.Date("LDATINI", QStringLiteral("Inizio contratto"));
  LDATEND = r.Date("LDATEND", QStringLiteral("Fine contratto"));
  LTOTGG = r.Number("LTOTGG", QStringLiteral("Giorni"), 0, 6);
  r.Row();
  LVALACQ = r.Number("LVALACQ", QStringLiteral("Valore del bene"), 2, 14);
  LVALACQIVAIND = r.Number("LVALACQIVAIND", QStringLiteral("Iva indetraibile"), 2, 12);
  r.Row();
  LMAXCANONE = r.Number("LMAXCANONE", QStringLiteral("Maxicanone"), 2, 14);
  LMAXCANONEIVAIND = r.Number("LMAXCANONEIVAIND", QStringLiteral("Iva indetraibile"), 2, 12);
  r.Row();
  LRATE = r.Number("LRATE", QStringLiteral("Nr. rate"), 0, 5);
  LIMPRATA = r.Number("LIMPRATA", QStringLiteral("Importo rata"), 2, 14);
  LIMPRATAIVAIND = r.Number("LIMPRATAIVAIND", QStringLiteral("Iva indetraibile"), 2, 12);
  r.Row();
  LRISCATTO = r.Number("LRISCATTO", QStringLiteral("Riscatto"), 2, 14);
  LRISCATTOIVAIND = r.Number("LRISCATTOIVAIND", QStringLiteral("Iva indetraibile"), 2, 12);
  r.Row();
  LCOSTOCIVILE = r.Number("LCOSTOCIVILE", QStringLiteral("Costo civilistico"), 2, 14);
  LRAPPIND = r.Number("LRAPPIND", QStringLiteral("% Indeducibile"), 2, 7);
  // These fields refuse negative numbers, which also holds for the results ApplyLeasing puts into
  // LTOTGG and LRAPPIND.
  for (TMEditNum* e : {LPERCIND, LTOTGG, LRATE, LRAPPIND}) e->SetEnableNeg(false);
  for (TMEditNum* e : {LVALACQIVAIND, LMAXCANONEIVAIND, LIMPRATAIVAIND, LRISCATTOIVAIND, LCOSTOCIVILE}) ShowOnly(e);
  // The set needs its fields before ShowColumns looks them up by name.
  DefineCardLeasingSet(LEASING_MEM);
  ListaLeasing = new TDBGrid(PageLeasing);
  ListaLeasing->setObjectName("ListaLeasing");
  ShowColumns(ListaLeasing, LEASING_MEM,
              {{"DATREG", "Dat.reg", false}, {"NRPROT", "Nr.Pro", false}, {"DATDOC", "Dat.doc", false},
               {"NRDOC", "Nr.Doc", false}, {"SERIE", "S", false}, {"TOTIMP", "Tot imp.", true},
               {"TOTIVADET", "Iva det.", true}, {"TOTIVAIND", "Iva ind.", true}});
  r.Layout()->addWidget(ListaLeasing, 1);
}

void TWinCESPITI::BuildRowsPage() {
  RegisterFormRows r(this, PageRows);
  auto* bar = new QWidget(PageRows);
  auto* buttons = new QHBoxLayout(bar);
  buttons->setContentsMargins(0, 0, 0, 0);
  auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), bar);
    b->setObjectName(F(name));
    buttons->addWidget(b);
    return b;
  };
  BNEW = button("BNEW", "Aggiungi rigo");
  BVAR = button("BVAR", "Varia rigo corrente");
  BDEL = button("BDEL", "Elimina rigo corrente");
  buttons->addStretch(1);
  r.Layout()->addWidget(bar);
  connect(BNEW, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(BVAR, &QPushButton::clicked, this, [this] { ChangeRow(); });
  connect(BDEL, &QPushButton::clicked, this, [this] { DeleteRow(); });
  // Defined here for the same reason as the leasing set: the grid columns below are bound to its
  // fields.
  DefineCardRowSet(MOVCESP_MEM);
  ListaMovimenti = new TDBGrid(PageRows);
  ListaMovimenti->setObjectName("ListaMovimenti");
  ShowColumns(ListaMovimenti, MOVCESP_MEM,
              {{"ANNO", "Anno", false}, {"TIPOMOV", "Tipo mov", false}, {"DES", "Descrizione", false},
               {"PERC", "% Amm.", true}, {"INC", "Incr./decr.", true}, {"AMM", "Quota amm.to", true},
               {"NOAMM", "Quota non amm.le", true}});
  r.Layout()->addWidget(ListaMovimenti, 1);
  TOTINC = r.Number("TOTINC", QStringLiteral("± Rivalut. / svalutaz."), 2, 14);
  r.Row();
  QUOTEAMM = r.Number("QUOTEAMM", QStringLiteral("- Totale fondo"), 2, 14);
  QUOTENOAMM = r.Number("QUOTENOAMM", QStringLiteral("( di cui non deducibile )"), 2, 14);
  r.Row();
  VALBENE = r.Number("VALBENE", QStringLiteral("= Valore attuale"), 2, 14);
  r.Row();
  RESIDUO = r.Number("RESIDUO", QStringLiteral("= Residuo"), 2, 14);
  r.Layout();  // the last row ends like the others
  // The five totals come from ApplyTotals. Being closed to typing, they change during an edit only
  // when that method sets them.
  for (TMEditNum* total : {TOTINC, QUOTEAMM, QUOTENOAMM, VALBENE, RESIDUO}) ShowOnly(total);
}

void TWinCESPITI::BuildSalePage() {
  RegisterFormRows r(this, PageSale);
  DATVEN = r.Date("DATVEN", QStringLiteral("Data cessione"));
  NRDOCVEN = r.Digits("NRDOCVEN", QStringLiteral("Fattura nr."), 6);
  SERIEVEN = r.Upper("SERIEVEN", QStringLiteral("Serie"), 1);
  IDDOCVEN = r.Shown("IDDOCVEN", QStringLiteral("Id."), 8);
  IDDOCVEN->NotWriteTable = true;
  r.Row();
  TOTVEN = r.Number("TOTVEN", QStringLiteral("Valore di cessione"), 2, 14);
  CODCLI = r.Code("CODCLI", QStringLiteral("Cliente"), 6, QStringLiteral("CLIENTI"));
  r.Row();
  MINUS = r.Number("MINUS", QStringLiteral("Minusvalenza"), 2, 14);
  PLUS = r.Number("PLUS", QStringLiteral("Plusvalenza"), 2, 14);
  r.Row();
  DATEND = r.Date("DATEND", QStringLiteral("Fine utilizzo"));
  r.Stretch();
}

// ---------------------------------------------------------------- rules

bool TWinCESPITI::Editing() const { return Config->EditMode() && !Config->Silent; }

// Wires field changes to the Apply methods. The three wrappers run a rule only while Editing()
// holds, so values set while a card is being read, or in a silent run, stay as they were stored
// instead of being worked out again.
void TWinCESPITI::WireRules() {
  auto onText = [this](TMEditStr* e, std::function<void()> rule) {
    e->OnChangeValue = [this, rule](QObject*, const QString&, const QString&) {
      if (Editing()) rule();
    };
  };
  auto onNumber = [this](TMEditNum* e, std::function<void()> rule) {
    e->OnChangeValue = [this, rule](QObject*, double, double) {
      if (Editing()) rule();
    };
  };
  auto onDate = [this](TMEditDate* e, std::function<void()> rule) {
    e->OnChangeValue = [this, rule](QObject*, const QDateTime&, const QDateTime&) {
      if (Editing()) rule();
    };
  };
  // The link filters are updated even outside an edit, so that they match the group being shown.
  // In an edit they must be set before the two link tests, which would otherwise check species and
  // category against the previous group; the rates come last, from the resulting combination.
  CODGRP->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    CODSET->Link.WhereP1 = now;
    CODCAT->Link.WhereP1 = now;
    if (!Editing()) return;
    CODSET->TestLinkRecord();
    CODCAT->TestLinkRecord();
    ApplyCategoryRates();
  };
  CODSET->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    CODCAT->Link.WhereP2 = now;
    if (!Editing()) return;
    CODCAT->TestLinkRecord();
    ApplyCategoryRates();
  };
  onText(CODCAT, [this] { ApplyCategoryRates(); });
  onText(TIPODED, [this] { ApplyDeductibleClass(); });
  // The deductible percentage enters two calculations, the non-depreciable amount and the leasing
  // figures, so both are refreshed.
  onNumber(PERCDED, [this] {
    ApplyNonDepreciable();
    ApplyLeasing();
  });
  // The field is closed to typing; this rule exists to pass on the value that ApplyTotals sets.
  onNumber(VALBENE, [this] { ApplyNonDepreciable(); });
  onNumber(TETTOMAX, [this] { ApplyLeasing(); });
  for (TMEditNum* carried : {RIPTOTINC, RIPQUOTEAMM, RIPQUOTENOAMM}) onNumber(carried, [this] { ApplyTotals(); });
  // For a leased asset (title 1) the cost is also the value of the leased good. Setting LVALACQ
  // sets off its own rule, which brings the leasing figures up to date.
  onNumber(TOTACQ, [this] {
    ApplyTotals();
    if (TITUTI->Value() == 1) LVALACQ->SetValue(TOTACQ->Value());
  });
  onNumber(RESIDUO, [this] { ApplySale(); });
  onNumber(TOTVEN, [this] { ApplySale(); });
  onDate(DATVEN, [this] { ApplySale(); });
  // The page is shown or hidden before the edit test, so that merely reading a leased card also
  // opens the leasing page; the defaults of the title are applied only in an edit.
  TITUTI->OnChangeValue = [this](QObject*, int, int) {
    SetPageVisible(PageLeasing, TITUTI->Value() == 1);
    if (Editing()) ApplyTitle();
  };
  onText(LCODIVA, [this] { ApplyLeasing(); });
  for (TMEditNum* e : {LPERCIND, LVALACQ, LMAXCANONE, LRATE, LIMPRATA, LRISCATTO}) onNumber(e, [this] { ApplyLeasing(); });
  onDate(LDATINI, [this] { ApplyLeasing(); });
  onDate(LDATEND, [this] { ApplyLeasing(); });
  // A new purchase date replaces the date of entry into service, even one typed earlier. With a
  // purchase moved to 10 March, both dates become 10 March, and a later start has to be entered
  // again.
  onDate(DATACQ, [this] { DATINI->SetValue(DATACQ->Date()); });
  // This is a warning only: unlike the sub-card check that follows, it doesn't set abort.
  DATINI->OnValid = [this](QObject*, bool&) {
    if (Editing() && DATINI->Date().isValid() && DATACQ->Date().isValid() && DATINI->Date() < DATACQ->Date())
      ShowErrorBox(QStringLiteral("La data di entrata in funzione non può essere antecedente l'acquisto del bene stesso"));
  };
  // An empty parent code is accepted, as a card need not belong to another; only the card's own
  // code is refused.
  CODRIFCESP->OnValid = [this](QObject*, bool& abort) {
    if (!Editing() || CODRIFCESP->Value().isEmpty() || CODRIFCESP->Value() != COD->Value()) return;
    ShowErrorBox(QString::fromUtf8(kSubCardOfItself));
    abort = true;
  };
  const std::pair<TMEditStr*, AssetAccount> accounts[] = {
      {AMMNOR, AssetAccount::AMMNOR},       {AMMIND, AssetAccount::AMMIND},
      {QUOTALEASING, AssetAccount::QUOTALEASING}, {AMMFDONOR, AssetAccount::AMMFDONOR},
      {RISCLEASING, AssetAccount::RISCLEASING},   {CONTOPATR, AssetAccount::CONTOPATR}};
  // Field and column are copied into each handler, because the loop variables and the table are
  // gone by the time an account is validated.
  for (const auto& [field, column] : accounts)
    field->OnValid = [this, field = field, column = column](QObject*, bool& abort) {
      abort = !CheckAccount(field, column);
    };

  Config->onAfterRead = [this](QObject*, bool&) {
    // The filters are set from the values just read, so species and category are looked up under
    // this card's group and not under that of the card shown before.
    CODSET->Link.WhereP1 = CODGRP->Value();
    CODCAT->Link.WhereP1 = CODGRP->Value();
    CODCAT->Link.WhereP2 = CODSET->Value();
    CompanyContext company = CurrentCompanyContext();
    PERCIVA->SetValue(VatRateOfCode(company, LCODIVA->Value()));
    ReadRows();
  };
  // A new card starts by drawing its code; without one the insertion is aborted. The code stays in
  // drawnCode_ until the card is saved or given up, and each way out of the insertion has to
  // settle it. Defaults are filled in first and the purchase is taken over after them, so the data
  // of the purchase prevail.
  Config->onFormNEW = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    drawnCode_ = DrawNewAssetCode(company);
    if (drawnCode_.isEmpty()) {
      ShowErrorBox(QStringLiteral("Impossibile assegnare il codice del nuovo cespite"));
      abort = true;
      return;
    }
    COD->SetValue(drawnCode_);
    COD->SetReadOnlyStyle();
    const TRecParacon& p = company.Paracon();
    AMMNOR->SetValue(p.AMMNOR);
    AMMIND->SetValue(p.AMMIND);
    AMMFDONOR->SetValue(p.AMMFDONOR);
    PERCDED->SetValue(Currency::FromUnits(100));
    TITUTI->SetValue(0);
    // Called directly so that the defaults of title 0 are set even if the field already held 0 and
    // no change is signalled.
    ApplyTitle();
    if (Purchase) TakeOverPurchase(true);
    ReadRows();
  };
  Config->onFormVAR = [this](QObject*, bool&) {
    if (Purchase) TakeOverPurchase(false);
  };
  Config->onFormNEWCANCEL = [this](QObject*, bool&) {
    if (drawnCode_.isEmpty()) return;
    CompanyContext company = CurrentCompanyContext();
    // The member is emptied as the code is handed over, so a second cancel finds nothing to
    // release.
    ReleaseAssetCode(company, std::exchange(drawnCode_, QString()));
  };
  // Row edits are made by the dialog at once and can't be undone by leaving the card. Once a row
  // has changed, cancelling is therefore refused, and the card has to be saved with totals that
  // agree with its rows.
  Config->onFormVARCANCEL = [this](QObject*, bool& abort) {
    if (!RowsChanged) return;
    ShowErrorBox(QStringLiteral("Memorizzazione variazioni obbligatoria"));
    abort = true;
  };
  Config->onformVALID = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    // The account was checked when it was entered, but AMMANNO may have changed since, and no rule
    // repeats the account check at that moment. This final check uses the values as they stand on
    // confirmation; AMMANNO counts as yes at -1.
    const QString refusal =
        AssetCardRefusal(company, COD->Value(), CODRIFCESP->Value(), CONTOPATR->Value(), AMMANNO->Value() == -1);
    if (refusal.isEmpty()) return;
    ShowErrorBox(refusal);
    abort = true;
  };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    switch (event) {
      case MC_SelectNextPage: SelectPage(1); break;
      case MC_SelectPrevPage: SelectPage(-1); break;
      // The code is noted before the deletion, since COD may no longer hold it afterwards. It is
      // released only if the deletion really took place; otherwise the next deletion overwrites
      // the note.
      case MC_StartDEL: deletingCode_ = COD->Value(); break;
      case MC_EndDEL:
        if (LastDelDone && !deletingCode_.isEmpty()) {
          CompanyContext company = CurrentCompanyContext();
          ReleaseAssetCode(company, std::exchange(deletingCode_, QString()));
        }
        break;
      case MC_EndNEW_OK:
        // Saved, the code is the card's; confirmed without a change, the
        // card was given up with it.
        if (!drawnCode_.isEmpty() && !LastNewDone) {
          CompanyContext company = CurrentCompanyContext();
          ReleaseAssetCode(company, drawnCode_);
        }
        // Cleared in both cases: after a save the code belongs to a stored card, and a later
        // cancel must not release it.
        drawnCode_.clear();
        break;
      default: break;
    }
  };
}

// Replaces the three rates with those of the current group, species and category, typed values
// included. The lookup has to come first, because the rate is then read from the shared
// RecAssetCategory; whether a category was found is passed on, so that CategoryRates decides what
// to do without one.
void TWinCESPITI::ApplyCategoryRates() {
  const bool found = LoadAssetCategoryRate(CODGRP->Value(), CODSET->Value(), CODCAT->Value());
  const AssetRates rates = CategoryRates(found, Currency::FromDouble(RecAssetCategory.ordinaryRate));
  PNOR->SetValue(rates.PNOR);
  PANT->SetValue(rates.PANT);
  PRID->SetValue(rates.PRID);
}

// Without a class the asset is fully deductible: 100 percent and a ceiling of zero. If the shared
// tables aren't connected or the class isn't found, both fields keep their values. In an edit,
// setting them also refreshes the non-depreciable amount and the leasing figures through their
// rules.
void TWinCESPITI::ApplyDeductibleClass() {
  if (TIPODED->Value().isEmpty()) {
    PERCDED->SetValue(Currency::FromUnits(100));
    TETTOMAX->SetValue(Currency());
    return;
  }
  TMAdoConnection* shared = DataControl ? DataControl->ConnectionByName(QStringLiteral("DATI_TABELLE")) : nullptr;
  if (!shared) return;
  const DeductibleClass c = ReadDeductibleClass(*shared, TIPODED->Value());
  if (!c.found) return;
  PERCDED->SetValue(c.PERC);
  TETTOMAX->SetValue(c.TETTOMAX);
}

// Runs on each change of the value or of the deductible percentage, so an amount typed into NOAMM
// lasts only until one of them changes.
void TWinCESPITI::ApplyNonDepreciable() {
  CompanyContext company = CurrentCompanyContext();
  NOAMM->SetValue(NonDepreciableValue(company, VALBENE->Value(), PERCDED->Value()));
}

// Combines the cost, the carried-over amounts and sums_, which ReadRows must have brought up to
// date. In an edit the results travel on: VALBENE leads to the non-depreciable amount and RESIDUO
// to the gain or loss of the sale.
void TWinCESPITI::ApplyTotals() {
  const AssetTotals t = CardTotals(TOTACQ->Value(), {RIPTOTINC->Value(), RIPQUOTEAMM->Value(), RIPQUOTENOAMM->Value()},
                                   sums_);
  TOTINC->SetValue(t.TOTINC);
  QUOTEAMM->SetValue(t.QUOTEAMM);
  QUOTENOAMM->SetValue(t.QUOTENOAMM);
  VALBENE->SetValue(t.VALBENE);
  RESIDUO->SetValue(t.RESIDUO);
}

// Loss and gain depend on the residual, the price and whether there is a valid sale date, not on
// which date it is. Both fields are overwritten, so clearing the date also works them out again.
void TWinCESPITI::ApplySale() {
  const SaleResult s = SaleResultOf(RESIDUO->Value(), TOTVEN->Value(), DATVEN->Date().isValid());
  MINUS->SetValue(s.MINUS);
  PLUS->SetValue(s.PLUS);
}

// Any title other than 1 clears the value of the leased good before the leasing figures are
// computed. The three choices set at the end replace what the operator had selected, so this must
// run only when the title is set, not on other changes.
void TWinCESPITI::ApplyTitle() {
  LVALACQ->SetValue(TITUTI->Value() == 1 ? TOTACQ->Value() : Currency());
  ApplyLeasing();
  const TitleDefaults d = DefaultsOfTitle(TITUTI->Value());
  OKCOM->SetValue(d.OKCOM);
  ESCREG->SetValue(d.ESCREG);
  OKPARA->SetValue(d.OKPARA);
}

// Gathers the terms from the fields, computes all the figures in one call and shows them. The rate
// is refreshed first because it is one of the terms. WireRules attaches no rule to the fields
// written here, so the method can't set itself off again; a figure typed into LTOTGG or LRAPPIND
// is replaced at the next change of a term.
void TWinCESPITI::ApplyLeasing() {
  CompanyContext company = CurrentCompanyContext();
  PERCIVA->SetValue(VatRateOfCode(company, LCODIVA->Value()));
  LeasingTerms t;
  t.LDATINI = LDATINI->Date();
  t.LDATEND = LDATEND->Date();
  t.PERCIVA = PERCIVA->Value();
  t.LPERCIND = LPERCIND->Value();
  t.LVALACQ = LVALACQ->Value();
  t.LMAXCANONE = LMAXCANONE->Value();
  t.LIMPRATA = LIMPRATA->Value();
  t.LRISCATTO = LRISCATTO->Value();
  t.LRATE = int(LRATE->Value().ToDouble());
  t.PERCDED = PERCDED->Value();
  t.TETTOMAX = TETTOMAX->Value();
  const LeasingFigures f = ComputeLeasingFigures(company, t);
  // A negative result is not taken (the field refuses it).
  LTOTGG->SetValue(Currency::FromUnits(f.LTOTGG));
  LVALACQIVAIND->SetValue(f.LVALACQIVAIND);
  LMAXCANONEIVAIND->SetValue(f.LMAXCANONEIVAIND);
  LIMPRATAIVAIND->SetValue(f.LIMPRATAIVAIND);
  LRISCATTOIVAIND->SetValue(f.LRISCATTOIVAIND);
  LCOSTOCIVILE->SetValue(f.LCOSTOCIVILE);
  LRAPPIND->SetValue(f.LRAPPIND);
}

// Accounts are optional, so an empty field passes, and outside an edit nothing is checked. The
// refusal depends on the column the account is meant for and on the current AMMANNO.
bool TWinCESPITI::CheckAccount(TMEditStr* field, AssetAccount column) {
  if (!Editing() || field->Value().isEmpty()) return true;
  CompanyContext company = CurrentCompanyContext();
  const QString refusal = AssetAccountRefusal(company, column, field->Value(), AMMANNO->Value() == -1);
  if (refusal.isEmpty()) return true;
  ShowErrorBox(refusal);
  return false;
}

// Fills the card from the purchase, which must be set. The proposals for cost, category and
// account go only into a new card, so reopening a row for change keeps what the operator decided;
// the document data are copied in both cases.
void TWinCESPITI::TakeOverPurchase(bool newCard) {
  const TRecCespiti& p = *Purchase;
  if (newCard) {
    TOTACQ->SetValue(p.proposedCost);
    // Group, species and category are set in this order because each one narrows the link of the
    // next.
    CODGRP->SetValue(p.CODGRP);
    CODSET->SetValue(p.CODSET);
    CODCAT->SetValue(p.CODCAT);
    UNIPRO->SetValue(p.UNIPRO);
    LMAXCANONE->SetValue(Currency());
    CONTOPATR->SetValue(p.proposedAccount);
  }
  CODFOR->SetValue(p.CODFOR);
  // A protocol number of zero or less means there is none and gives an empty field; 12 gives "12".
  NRPROT->SetValue(p.NRPROT > 0 ? QString::number(p.NRPROT) : QString());
  DATREG->SetValue(p.DATREG);
  NRDOC->SetValue(p.NRDOC);
  SERIE->SetValue(p.SERIE);
  // The purchase date is the date of the document, not of its registration; in an edit the rule of
  // DATACQ passes it on to DATINI.
  DATACQ->SetValue(p.DATDOC);
  CODCENTRO->SetValue(p.CODCENTRO);
  TITUTI->SetValue(0);
  for (TMEdit* e : std::initializer_list<TMEdit*>{CODFOR, NRPROT, DATREG, NRDOC, SERIE, DATACQ, CODCENTRO, RIPTOTINC,
                                                  RIPQUOTEAMM, RIPQUOTENOAMM})
    e->SetReadOnlyStyle();
  // The title stays at 0, owned, as set above, so the leasing rules don't come into play on a
  // purchase.
  TITUTI->setEnabled(false);
}

// ---------------------------------------------------------------- rows

void TWinCESPITI::ReadRows() {
  CompanyContext company = CurrentCompanyContext();
  const QString code = COD->Value();
  // A failed read leaves the grids as they were.
  if (LoadCardRows(company, code, MOVCESP_MEM) && LoadCardLeasing(company, code, LEASING_MEM)) {
    // ApplyTotals relies on these sums; if they can't be read they fall back to zero rather than
    // keep those of another card.
    if (!SumAssetRows(company, code, &sums_)) sums_ = AssetRowSums();
  }
}

QString TWinCESPITI::CurrentRowYear() const {
  if (MOVCESP_MEM.IsEmpty()) return QString();
  return MOVCESP_MEM.FieldByName(F("ANNO"))->AsString();
}

// Zero stands for no current row, the same number AddRow passes for a row yet to be created.
int TWinCESPITI::CurrentRowNumber() const {
  if (MOVCESP_MEM.IsEmpty()) return 0;
  return MOVCESP_MEM.FieldByName(F("NRIG"))->AsInteger();
}

// Follows each successful row edit. RowsChanged blocks the cancel, and ForceSave asks for a save
// even if no field of the card was typed in. The rows are read again before the totals, which
// would otherwise be built on the old sums.
void TWinCESPITI::RowsEdited() {
  RowsChanged = true;
  ForceSave = true;
  ReadRows();
  ApplyTotals();
}

// Rows can be edited only while an existing card is being changed, and never from a purchase. Each
// row action checks this itself, besides the buttons being disabled by ConfigChangeStatus.
bool TWinCESPITI::RowsEditable() const { return Config->StatusForm() == sfVAR && !Purchase; }

void TWinCESPITI::AddRow() {
  if (!RowsEditable()) return;
  // The new row is proposed for the year of the current one: on a 2021 row it is 2021, and on a
  // card without rows it is the fiscal year.
  QString year = CurrentRowYear();
  if (year.isEmpty()) year = QString::number(CurrentCompanyContext().FiscalYear());
  if (RowEditor && RowEditor(COD->Value(), year, 1, 0)) RowsEdited();
}

void TWinCESPITI::ChangeRow() {
  if (!RowsEditable() || MOVCESP_MEM.IsEmpty()) return;
  if (RowEditor && RowEditor(COD->Value(), CurrentRowYear(), 2, CurrentRowNumber())) RowsEdited();
}

void TWinCESPITI::DeleteRow() {
  if (!RowsEditable() || MOVCESP_MEM.IsEmpty()) return;
  // Asked before the dialog is called, since mode 3 deletes the row.
  if (!AskConfirmation(QStringLiteral("Cancella rigo corrente?"))) return;
  if (RowEditor && RowEditor(COD->Value(), CurrentRowYear(), 3, CurrentRowNumber())) RowsEdited();
}

// ---------------------------------------------------------------- status

void TWinCESPITI::FormShow() {
  TWinDocumentPart::FormShow();
  // A failure that brings no message passes silently, and the window opens in either case.
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
}

void TWinCESPITI::SetPageVisible(QWidget* page, bool visible) {
  PAGINE->setTabVisible(PAGINE->indexOf(page), visible);
}

// Moves to the next visible page in the given direction, wrapping at the ends. With four pages, a
// step of -1 from page 0 gives (0 - 1 + 4) % 4 = 3; hidden pages are passed over. Adding count
// keeps the index from going negative for steps of one. The loop ends after one full round, so
// with a single visible page the selection stays put.
void TWinCESPITI::SelectPage(int step) {
  const int count = PAGINE->count();
  int index = PAGINE->currentIndex();
  for (int i = 0; i < count; ++i) {
    index = (index + step + count) % count;
    if (PAGINE->isTabVisible(index)) {
      PAGINE->setCurrentIndex(index);
      return;
    }
  }
}

void TWinCESPITI::ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus) {
  TWinDocumentPart::ConfigChangeStatus(sender, oldStatus, newStatus);
  // A status change may arrive before the constructor has created the pages and their buttons.
  if (!PAGINE) return;
  PAGINE->setCurrentIndex(0);
  for (QPushButton* b : {BNEW, BVAR, BDEL}) b->setEnabled(false);
  // Reset at each change of status, so the ban on cancelling lasts only for the edit in which a
  // row was changed.
  RowsChanged = false;
  const bool purchase = Purchase != nullptr;
  SetPageVisible(PageLeasing, TITUTI->Value() == 1);
  switch (newStatus) {
    // A new card has no rows yet, so their page is hidden; the sale page is hidden too when the
    // card comes from a purchase.
    case sfNEW:
      SetPageVisible(PageRows, false);
      SetPageVisible(PageSale, !purchase);
      break;
    case sfVAR:
      SetPageVisible(PageRows, !purchase);
      SetPageVisible(PageSale, !purchase);
      for (QPushButton* b : {BNEW, BVAR, BDEL}) b->setEnabled(!purchase);
      break;
    // When a card is only shown, rows and sale are visible even for a purchase, but the row
    // buttons remain disabled.
    default:
      SetPageVisible(PageRows, true);
      SetPageVisible(PageSale, true);
      break;
  }
}

// The general check comes first. All reasons against the deletion are then shown, one box each, so
// the operator learns of every obstacle in one attempt; the card can be deleted only if there are
// none.
bool TWinCESPITI::CanDelete() {
  if (!TWinDocumentPart::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  const QStringList refusals = AssetDeletionRefusals(company, COD->Value());
  for (const QString& refusal : refusals) ShowErrorBox(refusal);
  return refusals.isEmpty();
}

}  // namespace crv
