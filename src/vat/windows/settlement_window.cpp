// The settlement window's controls: the selection above the pages, the
// section pages of an activity, the company page and the lists.
#include "vat/windows/settlement_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/windows/accounts_window_support.h"
#include "vat/engine/settlement_report.h"
#include "common/program_identity.h"

namespace crv {
namespace {

// The company page: each line's control, its number on the page and its
// caption.
struct SettlementLine {
  // Key of the edit in Amounts and its object name, so it must differ from the names used on the
  // section pages as well.
  const char* name;
  // Printed before the caption; an empty string leaves the label blank but the cells keep their
  // place.
  const char* line;
  // Read as UTF-8, while the two fields above are read as Latin-1: accented letters belong only
  // here.
  const char* caption;
};

const SettlementLine kDebitSide[] = {{"ANN_CRERIMB", "X1", "Rimborsi richiesti nell'anno"},
                                     {"LIQ_COMPF24", "X2", "Credito anno prec. compensato in F24"},
                                     {"LIQ_COMPTRIMF24", "X3", "Credito trimestrale compensato in F24"},
                                     {"LIQ_DEBPREC", "X4", "Debito periodo precedente"},
                                     {"ANN_INTTRIM", "X5", "Interessi trimestrali e ravvedimenti"},
                                     {"LIQ_TOTDEB", "X6", "Iva a debito del periodo"},
                                     {"LIQ_TPDEB", "X7", "Totale debiti"}};
const SettlementLine kCreditSide[] = {
    {"ANN_CREDIMP", "X8", "Crediti d'imposta utilizzati"}, {"LIQ_CREPREC", "X9", "Credito periodo precedente"},
    {"LIQ_REVRIMB", "X10", "Credito da revoca rimborso"},  {"ANN_TOTVERS", "X11", "Versamenti effettuati"},
    {"LIQ_TOTCRE", "X12", "Iva a credito del periodo"},    {"LIQ_TPCRE", "X13", "Totale crediti"}};
// The position in this table decides the place on the page, since BuildSettlementPage lays the
// entries out in pairs, left then right. Inserting one line moves each following line to the other
// side.
const SettlementLine kResultLines[] = {{"LIQ_CREDITO", "X14", "Credito d'imposta"},
                                       {"LIQ_CRERIMB", "X15", "di cui chiesto a rimborso"},
                                       {"LIQ_CRESUCC", "", "Credito al periodo successivo"},
                                       {"LIQ_DEBITO", "X16", "Debito d'imposta"},
                                       {"LIQ_CREDIMP", "X17", "Crediti speciali d'imposta utilizzati"},
                                       {"LIQ_UTICRED", "X18", "Credito anno prec. utilizzato in iva"},
                                       {"LIQ_DEBSUCC", "X19", "Debito al periodo successivo"},
                                       {"LIQ_DEBPER", "X20", "Debito del periodo"},
                                       {"LIQ_INTTRIM", "X21", "Interessi trimestrali"},
                                       {"LIQ_DAVERS", "", "Da versare"},
                                       {"LIQ_UTIF24", "", "Credito anno prec. utilizzato in F24"},
                                       {"ACC_TOTVERS", "", "di cui acconto versato"}};

// Makes a read-only grid for the list pages. The callers below pass nullptr as data, so the grids
// start without a dataset and one has to be set before they can show rows.
TMDBGrid* ListGrid(QWidget* page, TRuzevConf* conf, const QString& name, TDataSet* data) {
  auto* grid = new TMDBGrid(page, conf);
  grid->setObjectName(name);
  grid->NotReadTable = true;
  grid->NotWriteTable = true;
  grid->SetDataSet(data);
  grid->SetReadOnly(true);
  StyleGrid(grid, true);
  return grid;
}

}  // namespace

// Works on the fields the dataset has at the moment of the call, so they must exist by then; with
// none the loop does nothing. A display format that is already set is kept, and only currency
// fields with an empty one get thousands grouping and two decimals.
void ShowAmountsInItalian(TDataSet& data) {
  for (int i = 0; i < data.FieldCount(); ++i) {
    TField* f = data.Fields(i);
    if (f->DataType() == ftCurrency && f->DisplayFormat.isEmpty()) f->DisplayFormat = QStringLiteral("#,##0.00");
    // The kind of row only paints the totals: no column of its own.
    if (f->FieldName() == QLatin1String("TIPORIGA")) f->Visible = false;
  }
}

F24CreditSource TWinDlgCalcIva::F24Source;
// Static, so one value serves every settlement window; it starts as the working year and can be
// replaced from outside.
QString TWinDlgCalcIva::TaxFormsYear = QString::fromLatin1(WorkingYear);

// Creates the selection, the month labels, the buttons and the pages, and only then assigns the
// change handlers, because these act on controls that must already exist. It ends by clearing the
// results, so the window opens with nothing calculated.
TWinDlgCalcIva::TWinDlgCalcIva(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinDlgCalcIva");
  setWindowTitle(QStringLiteral(" Liquidazione iva"));
  Config->DisableCaFree = true;
  Config->DisableConfCANCEL = true;
  BOK->hide();

  QWidget* area = LayoutArea();
  auto* box = new QVBoxLayout(area);
  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("Attività"), area), 0, 0);
  CODATT = new TMEditStr(area, Config);
  CODATT->setObjectName("CODATT");
  CODATT->setMaxLength(5);
  CODATT->SetLenVis(6);
  CODATT_DES = NewDisplayEdit(area, Config, QStringLiteral("CODATT_DES"), 40);
  CODATT_DES->SetColorField(cfLinkTable);
  LinkCompanyCode(CODATT, QStringLiteral("CODATT"), CODATT_DES, QStringLiteral("COD"));
  top->addWidget(CODATT, 0, 1);
  top->addWidget(CODATT_DES, 0, 2, 1, 3);
  top->addWidget(new QLabel(QStringLiteral("Anno"), area), 1, 0);
  ANNOREG = new TMEditStr(area, Config);
  ANNOREG->setObjectName("ANNOREG");
  ANNOREG->setMaxLength(4);
  ANNOREG->SetLenVis(5);
  top->addWidget(ANNOREG, 1, 1);
  top->addWidget(new QLabel(QStringLiteral("Periodo"), area), 1, 2);
  MESEREG = new TMComboBox(area, Config);
  MESEREG->setObjectName("MESEREG");
  MESEREG->SetSplit(-1);  // the first item is period 1
  top->addWidget(MESEREG, 1, 3);
  OKDEF = NewDisplayEdit(area, Config, QStringLiteral("OKDEF"), 1);
  top->addWidget(new QLabel(QStringLiteral("Def."), area), 1, 4);
  top->addWidget(OKDEF, 1, 5);
  // The period is set apart below because it is a combo box and cannot stand in this list of
  // TMEditStr pointers.
  for (TMEditStr* e : {CODATT, CODATT_DES, ANNOREG, OKDEF}) {
    e->NotReadTable = true;
    e->NotWriteTable = true;
  }
  MESEREG->NotReadTable = MESEREG->NotWriteTable = true;
  box->addLayout(top);

  auto* months = new QHBoxLayout;
  static const char* const kMonthCaptions[12] = {" Gen ", " Feb ", " Mar ", " Apr ", " Mag ", " Giu ",
                                                 " Lug ", " Ago ", " Set ", " Ott ", " Nov ", " Dic "};
  for (int m = 0; m < 12; ++m) {
    MonthLabels[m] = new QLabel(QString::fromLatin1(kMonthCaptions[m]), area);
    // The number is padded to two digits, so the names run from LABM01 for index 0 to LABM12 for
    // index 11.
    MonthLabels[m]->setObjectName(QStringLiteral("LABM%1").arg(m + 1, 2, 10, QLatin1Char('0')));
    MonthLabels[m]->setFrameShape(QFrame::Box);
    MonthLabels[m]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    months->addWidget(MonthLabels[m]);
  }
  months->addStretch(1);
  box->addLayout(months);

  auto* buttons = new QHBoxLayout;
  // The member is passed by reference because the lambda creates the button and stores it there.
  // The order of the calls below is the order on the screen.
  auto button = [&](QPushButton*& b, const char* name, const char* caption) {
    b = new QPushButton(QString::fromUtf8(caption), area);
    b->setObjectName(QString::fromLatin1(name));
    // A click leaves the keyboard focus where it was, so pressing a button does not by itself make
    // the current field lose it.
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
  };
  button(BLOAD, "BLOAD", "calcola liquid.");
  button(BPRINT, "BPRINT", "stampa");
  button(BEXPORT, "BEXPORT", "esporta");
  button(BSTPIVA, "BSTPIVA", "stampa riepilogo");
  button(BCONSOLIDA, "BCONSOLIDA", "Consolida periodo ..");
  button(BRIAPRI, "BRIAPRI", "Riapri periodo ..");
  button(BSAVEANN, "BSAVEANN", "salva");
  button(BFISC_IVA, "BFISC_IVA", "Iva");
  button(BFISC_F24, "BFISC_F24", "F24");
  button(BFISC_COMP, "BFISC_COMP", "Scheda utilizzo iva");
  buttons->addStretch(1);
  box->addLayout(buttons);
  ConnectCommand(BLOAD, [this] { ShowSettlement(); });
  connect(BCONSOLIDA, &QPushButton::clicked, this, [this] { BCONSOLIDAClick(); });
  connect(BRIAPRI, &QPushButton::clicked, this, [this] { BRIAPRIClick(); });
  connect(BSAVEANN, &QPushButton::clicked, this, [this] { BSAVEANNClick(); });
  connect(BFISC_IVA, &QPushButton::clicked, this, [this] { BFISC_IVAClick(); });
  connect(BFISC_F24, &QPushButton::clicked, this, [this] { BFISC_F24Click(); });
  connect(BFISC_COMP, &QPushButton::clicked, this, [this] { BFISC_COMPClick(); });

  PageControl = new QTabWidget(area);
  PageControl->setObjectName("PageControl");
  const std::vector<SectionPageLayout>& sections = SettlementSectionPages();
  // Addresses of the members, in the order of SettlementSectionPages: index 2 fills pagE with "E -
  // cessioni" and index 4 fills pagG with "F - Iva detr.". The loop runs over the sections and
  // does not check this array, so a section added there needs its pointer here at the same
  // position.
  QWidget** sectionPages[] = {&pagP1, &pagP2, &pagE, &pagF, &pagG, &pagJ, &pagL};
  for (size_t i = 0; i < sections.size(); ++i) *sectionPages[i] = BuildSectionPage(sections[i]);
  pagI = BuildSummaryPage();
  pagLIQ = BuildSettlementPage();
  pagVERS = BuildPaymentsPage();
  PagT = BuildCreditTestPage();
  // This list sets the order of the tabs. The tab text is the window title, so each Build function
  // has to set one on the page it returns.
  for (QWidget* page : {pagP1, pagP2, pagE, pagF, pagG, pagJ, pagL, pagI, pagLIQ, pagVERS, PagT})
    PageControl->addTab(page, page->windowTitle());
  // Connected after the tabs are added: QTabWidget emits currentChanged when its first page goes
  // in, and PageControlChange would otherwise run in the middle of the construction.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
  box->addWidget(PageControl, 1);
  // The pages keep their room while hidden before the first run, and each
  // section page is shown whole, without a horizontal scroll bar.
  QSizePolicy pagesPolicy = PageControl->sizePolicy();
  pagesPolicy.setRetainSizeWhenHidden(true);
  PageControl->setSizePolicy(pagesPolicy);

  ANNOREG->OnChangeValue = [this](QObject*, const QString&, const QString&) { OnYearChanged(); };
  // A change of period makes the shown results stale, so they are cleared. Changes during a run
  // are ignored, and so are those raised while the list has no items, when there is no period to
  // speak of.
  MESEREG->OnChangeValue = [this](QObject*, int, int) {
    if (!running_ && MESEREG->count() > 0) ClearResults();
  };
  CODATT->OnChangeValue = [this](QObject*, const QString&, const QString&) { OnActivityChanged(); };
  // Enter on the activity starts the calculation unless results are already shown. The flag is
  // tested again afterwards because a run may end without results; the focus then stays out of the
  // pages.
  CODATT->OnExitEnter = [this](QObject*, bool&) {
    if (running_) return;
    if (!ResultsShown) ShowSettlement();
    if (ResultsShown) PageControl->setFocus(Qt::OtherFocusReason);
  };
  ConnectPrintButtons();
  Config->FocusVAR = ANNOREG;
  ClearResults();
  // The card holds the pages whole: no horizontal scrolling of the window.
  LAYOUT->setMinimumWidth(area->minimumSizeHint().width() + LAYOUT->verticalScrollBar()->sizeHint().width());
  resize(1000, 700);
}

TWinDlgCalcIva::~TWinDlgCalcIva() = default;

// Every amount of the window is created here, read-only in style, with two decimals and negative
// values allowed. The edit is registered in Amounts under its name, which is how an amount is
// found again whatever page it stands on; two edits of one name would compete for the same key.
TMEditNum* TWinDlgCalcIva::AmountEdit(QWidget* page, const QString& name) {
  auto* edit = new TMEditNum(page, Config);
  edit->setObjectName(name);
  edit->SetNrDec(2);
  edit->SetLenVis(14);
  edit->SetEnableNeg(true);
  edit->NotReadTable = true;
  edit->NotWriteTable = true;
  edit->SetReadOnlyStyle();
  Amounts.insert(name, edit);
  // The handler also fires when the program writes a value. Testing running_ and the focus lets
  // through only what the operator types, so filling the pages does not call OnAmountEdited. The
  // name is captured by value because the parameter is gone by the time the handler runs.
  edit->OnChangeValue = [this, name, edit](QObject*, double, double) {
    if (!running_ && edit->Focused()) OnAmountEdited(name, edit->Value());
  };
  return edit;
}

// Turns a layout into a grid with the caption in column 0 and names[0] to names[3] in columns 1 to
// 4, one row per line. Heading names become labels, the others become edits through AmountEdit, so
// building the page is also what registers its amounts.
QWidget* TWinDlgCalcIva::BuildSectionPage(const SectionPageLayout& layout) {
  auto* scroll = new QScrollArea;
  scroll->setWindowTitle(layout.caption);
  scroll->setObjectName(layout.caption);
  scroll->setWidgetResizable(true);
  auto* inner = new QWidget;
  auto* grid = new QGridLayout(inner);
  int row = 0;
  for (const SectionPageLine& line : layout.lines) {
    auto* caption = new QLabel(line.caption, inner);
    if (line.heading) {
      QFont bold = caption->font();
      bold.setBold(true);
      caption->setFont(bold);
    }
    grid->addWidget(caption, row, 0);
    for (int column = 0; column < int(line.names.size()); ++column) {
      const QString& name = line.names[size_t(column)];
      // An empty name leaves its cell blank without shifting the rest: {"", "P1_5", "", ""} puts
      // its one edit in grid column 2.
      if (name.isEmpty()) continue;
      if (line.heading)
        grid->addWidget(new QLabel(name, inner), row, column + 1, Qt::AlignCenter);
      else
        grid->addWidget(AmountEdit(inner, name), row, column + 1);
    }
    ++row;
  }
  // There are four names, so this is column 5, the first one past the amounts. It takes the spare
  // width, as the row after the last line takes the spare height, and the lines stay together at
  // the top left.
  grid->setColumnStretch(int(std::tuple_size_v<decltype(SectionPageLine::names)>) + 1, 1);
  grid->setRowStretch(row, 1);
  scroll->setWidget(inner);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the horizontal bar switched off, a narrower page would cut its last columns. The width
  // therefore adds up content, vertical bar and both frame edges: 600, 16 and a frame of 1 make
  // 618. It is measured here because the rows must already be in place.
  scroll->setMinimumWidth(inner->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() +
                          2 * scroll->frameWidth());
  return scroll;
}

QWidget* TWinDlgCalcIva::BuildSettlementPage() {
  auto* page = new QWidget;
  page->setWindowTitle(QStringLiteral("X - Liquidazione"));
  page->setObjectName("pagLIQ");
  auto* grid = new QGridLayout(page);
  // Each side takes three grid columns, for number, caption and amount, starting at the given one:
  // debits use 0 to 2 and credits 3 to 5. Rows start at 0 on both sides, so the two tables stand
  // next to each other.
  auto addLines = [&](const auto& lines, int column) {
    int row = 0;
    for (const SettlementLine& l : lines) {
      grid->addWidget(new QLabel(QString::fromLatin1(l.line), page), row, column);
      grid->addWidget(new QLabel(QString::fromUtf8(l.caption), page), row, column + 1);
      grid->addWidget(AmountEdit(page, QString::fromLatin1(l.name)), row, column + 2);
      ++row;
    }
    return row;
  };
  addLines(kDebitSide, 0);
  addLines(kCreditSide, 3);
  auto* results = new QGridLayout;
  int row = 0;
  for (const SettlementLine& l : kResultLines) {
    // Even entries go left and odd ones right, two to a row: LIQ_DEBITO has index 3, so it lands
    // in row 1 from column 3.
    const int column = (row % 2) * 3;
    results->addWidget(new QLabel(QString::fromLatin1(l.line), page), row / 2, column);
    results->addWidget(new QLabel(QString::fromUtf8(l.caption), page), row / 2, column + 1);
    results->addWidget(AmountEdit(page, QString::fromLatin1(l.name)), row / 2, column + 2);
    ++row;
  }
  // Row 8 lies below both sides, since the longer one, the debits, fills rows 0 to 6. A side that
  // grew beyond eight lines would run into the results.
  grid->addLayout(results, 8, 0, 1, 6);
  OK_MODUTIF24 = new TMCheckBox(page, Config);
  OK_MODUTIF24->setObjectName("OK_MODUTIF24");
  OK_MODUTIF24->setText(QString::fromUtf8("« Modifica"));
  OK_MODUTIF24->setToolTip(QStringLiteral("Disattiva lettura da\r\nNembrio e\r\nconsenti modifica manuale"));
  OK_MODUTIF24->NotReadTable = OK_MODUTIF24->NotWriteTable = true;
  grid->addWidget(OK_MODUTIF24, 9, 0, 1, 3);
  BAUTO18 = new QPushButton(QStringLiteral("Auto"), page);
  BAUTO18->setObjectName("BAUTO18");
  BAUTO18->setToolTip(QStringLiteral("Proponi valore\r\nin automatico"));
  BAUTO18->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(BAUTO18, 9, 3);
  BOPENF24 = new QPushButton(QStringLiteral("visul."), page);
  BOPENF24->setObjectName("BOPENF24");
  BOPENF24->setToolTip(QStringLiteral("Visualizza il modello F24\r\ndel periodo corrente .."));
  BOPENF24->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(BOPENF24, 9, 4);
  connect(BAUTO18, &QPushButton::clicked, this, [this] { BAUTO18Click(); });
  connect(BOPENF24, &QPushButton::clicked, this, [this] { BOPENF24Click(); });
  METCALCACC = new QLabel(page);
  METCALCACC->setObjectName("METCALCACC");
  grid->addWidget(METCALCACC, 10, 0, 1, 3);
  LAB_RESCRE = new QLabel(page);
  LAB_RESCRE->setObjectName("LAB_RESCRE");
  grid->addWidget(LAB_RESCRE, 10, 3, 1, 3);
  grid->setRowStretch(11, 1);
  // Only a tick given by the operator counts: when the program sets the box during a run, or while
  // the focus is elsewhere, OK_MODUTIF24Click is not called.
  OK_MODUTIF24->OnChangeValue = [this](QObject*, bool, bool) {
    if (!running_ && OK_MODUTIF24->hasFocus()) OK_MODUTIF24Click();
  };
  return page;
}

QWidget* TWinDlgCalcIva::BuildPaymentsPage() {
  auto* page = new QWidget;
  page->setWindowTitle(QStringLiteral("H - Versamenti"));
  page->setObjectName("pagVERS");
  auto* box = new QVBoxLayout(page);
  box->addWidget(new QLabel(QStringLiteral("Risultato delle liquidazioni per periodo"), page));
  ListaLiquidazioni = ListGrid(page, Config, QStringLiteral("ListaLiquidazioni"), nullptr);
  box->addWidget(ListaLiquidazioni, 1);
  box->addWidget(new QLabel(QStringLiteral("Elenco di tutti i versamenti ai fini IVA"), page));
  ListaVersamenti = ListGrid(page, Config, QStringLiteral("ListaVersamenti"), nullptr);
  box->addWidget(ListaVersamenti, 1);
  // Both buttons start disabled, as their grids have no current row to open a form for until data
  // is loaded.
  auto view = [&](QPushButton*& b, const char* name) {
    b = new QPushButton(QStringLiteral("Vis. mod F24"), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QStringLiteral("Visualizza modello F24 \r\ndella riga corrente .."));
    b->setFocusPolicy(Qt::NoFocus);
    b->setEnabled(false);
    box->addWidget(b, 0, Qt::AlignLeft);
  };
  view(BVISF241, "BVISF241");
  view(BVISF242, "BVISF242");
  // The lambda has put both buttons at the end. Inserting the first one again makes Qt take it out
  // of its old place, and index 2, after the first label and its grid, sets it right under
  // ListaLiquidazioni.
  box->insertWidget(2, BVISF241, 0, Qt::AlignLeft);
  connect(BVISF241, &QPushButton::clicked, this, [this] { BVISF241Click(); });
  connect(BVISF242, &QPushButton::clicked, this, [this] { BVISF242Click(); });
  return page;
}

QWidget* TWinDlgCalcIva::BuildCreditTestPage() {
  auto* page = new QWidget;
  page->setWindowTitle(QStringLiteral("T - Test utilizzo credito"));
  page->setObjectName("PagT");
  auto* box = new QVBoxLayout(page);
  ListaTest = ListGrid(page, Config, QStringLiteral("ListaTest"), nullptr);
  box->addWidget(ListaTest, 1);
  return page;
}

// This page is itself a tab widget inside PageControl. The constructor connects only the outer one
// to PageControlChange, so moving between these inner tabs does not trigger it.
QWidget* TWinDlgCalcIva::BuildSummaryPage() {
  auto* page = new QTabWidget;
  page->setWindowTitle(QStringLiteral("I - Prospetti"));
  page->setObjectName("pagI");
  // The grid pointer is a reference to the member, so each call both fills the member and appends
  // a tab; the calls below give the order of the tabs.
  auto add = [&](TMDBGrid*& grid, const char* name, const char* caption) {
    grid = ListGrid(page, Config, QString::fromLatin1(name), nullptr);
    page->addTab(grid, QString::fromLatin1(caption));
  };
  add(ListaAcq, "ListaAcq", "Acquisti");
  add(ListaVen, "ListaVen", "Vendite");
  add(ListaCor, "ListaCor", "Corrispettivi");
  add(ListaCorVen, "ListaCorVen", "Ventilazione");
  add(ListaInfo, "ListaInfo", "Dati calcolo");
  return page;
}

}  // namespace crv
