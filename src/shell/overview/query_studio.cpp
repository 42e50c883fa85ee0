/*
 * Builds the multi-company window and holds the registered annual VAT services. The constructor
 * lays out the controls, connects each button to its handler, then opens the in-memory data set
 * DITTE and attaches it to the grid. The kColumns table drives the grid's headings, their order
 * and the help texts, so the two stay in step. The destructor undoes the data binding before the
 * members go away.
 */
#include "shell/overview/query_studio.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/form_placement.h"
#include "data/ado_query.h"
#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/lists/win_inpbox.h"
#include "framework/medit_str.h"
#include "shell/overview/overview_grid_delegate.h"

namespace crv {
namespace {

// A function-local static is constructed at first use, so registration works whatever the
// initialisation order of other static objects.
AnnualVatServices& VatServices() {
  static AnnualVatServices services;
  return services;
}

// Each name in kColumns, and each name the constructor passes to FieldByName, must be defined
// here; a column added to the grid needs its field in this list first.
const QStringList kDitteFields = {
    "COD;1;4;0",         "DES;1;50;0",     "TIPOCONT;3;0;0",  "OKARCSTD;3;0;0",
    "CODFISC;1;16;0",    "DISABLE;1;1;0",  "TIPORIGA;1;1;0",  "VERS;1;4;0",
    "NOAGG;1;1;0",       "INFO;1;30;0",    "IVA_CREDITO;7;0;0", "IVA_DEBITO;7;0;0",
    "IVA_OKDEF;3;0;0",   "IVA_OKSAVEFISC;3;0;0"};

// Field names are read as Latin-1, titles and help texts as UTF-8, which the accented titles need.
struct ColumnText {
  const char* field;
  const char* title;
  const char* help;
  bool centred;
};
// The position in this table is the grid's column number, which the constructor uses to find the
// help text. Reordering entries therefore moves heading and help together.
const ColumnText kColumns[] = {
    {"COD", "Cod.", "Codice ditta", false},
    {"DES", "Descrizione ditta", "Descrizione ditta", false},
    {"CODFISC", "Codice fiscale", "Codice fiscale", false},
    {"TIPOCONT", "Tipo contabilità", "Tipo contabilità", false},
    {"VERS", "Vers", "Versione archivi", true},
    {"NOAGG", "x", "X = Archivi non aggiornati", false},
    {"IVA_CREDITO", "IVA ann credito", "Liquidazione iva annuale a credito", false},
    {"IVA_DEBITO", "IVA ann debito", "Liquidazione iva annuale a debito", false},
    {"IVA_OKDEF", "okDef", "X = Risultato liquidazione definitivo", true},
    {"IVA_OKSAVEFISC", "okFisc", "X = Salvataggio dati per collegamento fiscali effettuato", true},
};

}  // namespace

// Replaces the whole set at once: a member left empty in the argument clears the one registered
// before.
void RegisterAnnualVatServices(AnnualVatServices services) { VatServices() = std::move(services); }
const AnnualVatServices& RegisteredAnnualVatServices() { return VatServices(); }

TWinDlgQueryStudio::TWinDlgQueryStudio(QWidget* parent)
    : TWinDialog(parent), DITTE(std::make_unique<TMemDataSet>()), QueryDitte(std::make_unique<TMAdoQuery>()) {
  setObjectName("TWINDLGQUERYSTUDIO");
  setWindowTitle(" Operazioni multi ditta");
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  PANEL_KEY->hide();
  BOK->hide();

  auto* outer = new QVBoxLayout(LayoutArea());
  outer->setContentsMargins(4, 4, 4, 4);

  auto* top = new QHBoxLayout;
  CODDITTA = NewDisplayEdit(LayoutArea(), Config, "CODDITTA", 4);
  DESDITTA = NewDisplayEdit(LayoutArea(), Config, "DESDITTA", 40);
  CODFISC = NewDisplayEdit(LayoutArea(), Config, "CODFISC", 16);
  ANNO = NewDisplayEdit(LayoutArea(), Config, "ANNO", 4);
  top->addWidget(new QLabel("Ditta corrente", LayoutArea()));
  top->addWidget(CODDITTA);
  top->addWidget(DESDITTA, 1);
  top->addWidget(new QLabel("Codice fiscale", LayoutArea()));
  top->addWidget(CODFISC);
  top->addWidget(new QLabel("Anno", LayoutArea()));
  top->addWidget(ANNO);
  BLOAD = new QPushButton("Lettura dati ..", LayoutArea());
  BLOAD->setObjectName("BLOAD");
  top->addWidget(BLOAD);
  outer->addLayout(top);

  auto* middle = new QHBoxLayout;
  ListaDitte = new TDBGrid(LayoutArea());
  ListaDitte->setObjectName("ListaDitte");
  ListaDitte->SetReadOnly(true);
  ListaDitte->OnCellLook = OverviewCellLook;
  // setItemDelegate does not take ownership; the delegate is freed because its constructor makes
  // the grid its parent.
  ListaDitte->setItemDelegate(new OverviewGridDelegate(ListaDitte));
  // The last column reaches the grid's edge: no empty column after it.
  ListaDitte->horizontalHeader()->setStretchLastSection(true);
  middle->addWidget(ListaDitte, 1);

  auto* side = new QVBoxLayout;
  auto* find = new QGroupBox("Ricerca ..", LayoutArea());
  BFIND = AddButton(find, "BFIND", "Ragione sociale ..");
  BFINDFIELD = AddButton(find, "BFINDFIELD", "Colonna corrente [F3]");
  auto* consult = new QGroupBox("Consultazioni", LayoutArea());
  BPIANOCONTI = AddButton(consult, "BPIANOCONTI", "Visual. piano dei conti");
  auto* reclass = new QGroupBox("Riclassificazioni", LayoutArea());
  BRICAUE = AddButton(reclass, "BRICAUE", "Riclass. Ue Bil. Basilea 2");
  BRICAFISC = AddButton(reclass, "BRICAFISC", "Riclass. fisc simulaz. red");
  auto* vat = new QGroupBox("Liquidazioni IVA", LayoutArea());
  BLIQUIVA = AddButton(vat, "BLIQUIVA", "calcolo liquidazioni");
  BCALCIVANN = AddButton(vat, "BCALCIVANN", "calcola Iva annuale ...");
  auto* utility = new QGroupBox("Utility", LayoutArea());
  BUPDATEARC = AddButton(utility, "BUPDATEARC", "Aggiorna vers. archivi");
  BANAVERS = AddButton(utility, "BANAVERS", "Analisi vers. archivi ditte");
  for (QGroupBox* box : {find, consult, reclass, vat, utility}) side->addWidget(box);
  side->addStretch(1);
  BPRINT = new QPushButton("Stampa", LayoutArea());
  BPRINT->setObjectName("BPRINT");
  BEXPORT = new QPushButton("Esporta", LayoutArea());
  BEXPORT->setObjectName("BEXPORT");
  side->addWidget(BPRINT);
  side->addWidget(BEXPORT);
  middle->addLayout(side);
  outer->addLayout(middle, 1);

  // No company has been loaded yet, so these three start disabled.
  BUPDATEARC->setEnabled(false);
  BPRINT->setEnabled(false);
  BEXPORT->setEnabled(false);
  // An empty std::function tests false. The test runs at construction, so the services must be
  // registered before the window is created for the button to start enabled.
  if (!RegisteredAnnualVatServices().RunSettlement) BCALCIVANN->setEnabled(false);

  // The lambdas drop the bool that clicked carries, and with this as context Qt removes the
  // connections when the window is destroyed.
  connect(BLOAD, &QPushButton::clicked, this, [this] { BLOADClick(); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { BPRINTClick(); });
  connect(BEXPORT, &QPushButton::clicked, this, [this] { BEXPORTClick(); });
  connect(BFIND, &QPushButton::clicked, this, [this] { BFINDClick(); });
  connect(BFINDFIELD, &QPushButton::clicked, this, [this] { BFINDFIELDClick(); });
  connect(BPIANOCONTI, &QPushButton::clicked, this, [this] { BPIANOCONTIClick(); });
  connect(BRICAUE, &QPushButton::clicked, this, [this] { BRICAUEClick(); });
  connect(BRICAFISC, &QPushButton::clicked, this, [this] { BRICAFISCClick(); });
  connect(BLIQUIVA, &QPushButton::clicked, this, [this] { BLIQUIVAClick(); });
  connect(BCALCIVANN, &QPushButton::clicked, this, [this] { BCALCIVANNClick(); });
  connect(BUPDATEARC, &QPushButton::clicked, this, [this] { BUPDATEARCClick(); });
  connect(BANAVERS, &QPushButton::clicked, this, [this] { BANAVERSClick(); });
  connect(ListaDitte->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { ListaDitteTitleBtnClick(column); });

  // The default asks through a real dialog with the window as parent. Assigning another function
  // after construction replaces it.
  InputBox = [this](const QString& caption, const QString& fieldList, QVariantList& values) {
    TWinINPBOX box(this);
    return box.Execute(caption, fieldList, QString(), values);
  };

  // Definitions come before Open, and Open before the FieldByName calls below, which need the
  // fields to exist.
  DITTE->SetFieldsDefinitionItems(kDitteFields);
  DITTE->Open();
  for (const char* hidden : {"OKARCSTD", "DISABLE", "TIPORIGA", "INFO"}) DITTE->FieldByName(hidden)->Visible = false;
  // The sections stand for positive, negative and zero amounts; the last is a blank, so a company
  // with no credit or debt shows an empty cell instead of 0.00.
  for (const char* amount : {"IVA_CREDITO", "IVA_DEBITO"})
    DITTE->FieldByName(amount)->DisplayFormat = QStringLiteral("#,##0.00; -#,##0.00; ");
  // Set after Open, so opening the still empty data set does not call the handler.
  DITTE->AfterScroll = [this](TDataSet&) { DITTEAfterScroll(); };
  ListaDitte->SetDataSet(DITTE.get());
  BuildColumns();
  connect(ListaDitte->Model(), &TDataSetModel::CurrentRowChanged, this, [this] {
    const int c = ListaDitte->currentIndex().column();
    // With no current cell the column is -1, which the lower bound rejects; the upper bound keeps
    // the lookup inside kColumns.
    if (c >= 0 && c < int(std::size(kColumns))) HelpText->setText(QString::fromUtf8(kColumns[c].help));
  });

  resize(1000, 600);
  PlaceFormOnMonitor(this, 1024, 0.9);
}

TWinDlgQueryStudio::~TWinDlgQueryStudio() {
  // DITTE is a member and is destroyed before the QWidget base deletes the child grid. Detaching
  // first keeps the grid from holding a dead data set, and from following the emptying and closing
  // below.
  ListaDitte->SetDataSet(nullptr);
  QueryDitte->Close();
  DITTE->EmptyTable();
  DITTE->Close();
}

QPushButton* TWinDlgQueryStudio::AddButton(QGroupBox* box, const QString& name, const QString& caption) {
  // The first button added to a box creates its layout; later ones are stacked below it in call
  // order.
  if (!box->layout()) new QVBoxLayout(box);
  auto* b = new QPushButton(caption, box);
  b->setObjectName(name);
  // Without focus on the button, a click leaves the keyboard in the list, where FormKeyDown
  // requires it for F3.
  b->setFocusPolicy(Qt::NoFocus);
  box->layout()->addWidget(b);
  return b;
}

// Needs DITTE open and attached to the grid. Each title goes to both the grid column and the
// field's DisplayLabel, so the two carry the same text.
void TWinDlgQueryStudio::BuildColumns() {
  std::vector<TGridColumn> columns;
  for (const ColumnText& c : kColumns) {
    TGridColumn col;
    col.FieldName = QString::fromLatin1(c.field);
    col.Title = QString::fromUtf8(c.title);
    // Columns not marked centred keep the alignment TGridColumn starts with.
    if (c.centred) col.Alignment = Qt::AlignCenter;
    DITTE->FieldByName(col.FieldName)->DisplayLabel = col.Title;
    columns.push_back(col);
  }
  ListaDitte->Model()->SetColumns(columns);
}

bool TWinDlgQueryStudio::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // F3 with a modifier, or pressed while another control has the focus, goes on to the base class.
  // Returning true reports the key as handled.
  if (key == Qt::Key_F3 && shift == Qt::NoModifier && ListaDitte->hasFocus()) {
    ListaDittePressF3();
    return true;
  }
  return TWinDialog::FormKeyDown(key, shift);
}

// Gives an empty string when the data set is closed or has no rows, so callers need no check of
// their own, but they cannot tell that case from an empty field.
QString TWinDlgQueryStudio::RowText(const QString& field) const {
  if (!DITTE->Active() || DITTE->IsEmpty()) return QString();
  return DITTE->FieldByName(field)->AsString();
}

}  // namespace crv
