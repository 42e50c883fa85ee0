/*
 * Runs a list from its definition to the chosen row, as a modal window, inside a host window's
 * grid or as a print alone. Execute stores the start value and calls RunList, whose steps load the
 * definition, ask the preselection, build the SQL in query_, read the rows into model_ and show
 * them as grid or tree. Later changes of tab, check box, choice, history or sorting alter query_
 * and go through Reread, which runs the query again and returns to the same key. Confirm and Leave
 * set the result in ChosenKey, ChosenDes, LookupPTableKey and Chosen.
 */
#include "framework/lists/win_runquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "common/output_files.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/lists/list_context.h"
#include "data/lists/list_export.h"
#include "data/lists/list_files.h"
#include "data/record_snapshot.h"
#include "framework/grid_print_hook.h"
#include "framework/lists/list_pickers.h"
#include "framework/lists/list_print.h"
#include "framework/lists/list_rows_model.h"
#include "framework/lists/win_inpbox.h"
#include "framework/lists/win_select.h"
#include "framework/lookups/list_results.h"

namespace crv {

namespace {

// The parent needs a layout already, as the button is added to it; Panel supplies one.
QToolButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(text);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  parent->layout()->addWidget(b);
  return b;
}

QWidget* Panel(QWidget* parent, const char* name) {
  auto* p = new QWidget(parent);
  p->setObjectName(QLatin1String(name));
  auto* l = new QHBoxLayout(p);
  l->setContentsMargins(2, 0, 2, 0);
  l->setSpacing(1);
  return p;
}

}  // namespace

TWinRUNQUERY::TWinRUNQUERY(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TWinRUNQUERY"));
  setWindowTitle(QStringLiteral("Lista"));
  model_ = new ListRowsModel(this);
  BuildForm();
  // Placed on the main window's monitor, 30 pixels from its top and right edges.
  if (QScreen* screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())) {
    const QRect a = screen->availableGeometry();
    // On a screen 1920 pixels wide the list takes 1440; at 800 or less it takes nine tenths, so
    // 720.
    const int w = int(a.width() * (a.width() <= 800 ? 0.9 : 0.75));
    setGeometry(a.right() - 30 - w, a.top() + 30, w, a.height() - 60);
  }
}

TWinRUNQUERY::~TWinRUNQUERY() {
  // The tab bar can belong to the host window and outlive this one. Cutting the connection first
  // keeps a tab change from reaching a list that is being destroyed.
  if (activeTabs_) activeTabs_->disconnect(this);
}

// Runs once, from the constructor. It creates the widgets for all kinds of list; the steps of
// RunList later show or hide them to suit the definition.
void TWinRUNQUERY::BuildForm() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* caption = new QWidget(this);
  caption->setObjectName(QStringLiteral("PANEL_CAPTION"));
  caption->setStyleSheet(QStringLiteral("#PANEL_CAPTION { background: #2f4f7f; }"));
  auto* cl = new QHBoxLayout(caption);
  cl->setContentsMargins(8, 4, 8, 4);
  title_ = new QLabel(caption);
  title_->setObjectName(QStringLiteral("Titolo_testo"));
  title_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  cl->addWidget(title_);
  layout->addWidget(caption);

  panelMenu_ = Panel(this, "PANEL_MENU");
  // The cast holds because Panel gives its widget a QHBoxLayout.
  auto* ml = static_cast<QHBoxLayout*>(panelMenu_->layout());
  panelStorico_ = Panel(panelMenu_, "PANEL_STORICO");
  panelStorico_->layout()->addWidget(new QLabel(QStringLiteral(" storico "), panelStorico_));
  storico_ = new QCheckBox(panelStorico_);
  storico_->setObjectName(QStringLiteral("OKSTORICO"));
  panelStorico_->layout()->addWidget(storico_);
  ml->addWidget(panelStorico_);
  auto* edit = Panel(panelMenu_, "PANEL_EDIT");
  bPrint_ = Button(edit, "BPRINT", QStringLiteral("Stampa"), QStringLiteral("Stampa [ F5 ]"));
  bForm_ = Button(edit, "BFORM", QStringLiteral("Collegati"), QStringLiteral("Elementi collegati [ F9 ]"));
  bPrint_->setEnabled(GridPrintAvailable());
  bExport_ = Button(edit, "BEXPORT", QStringLiteral("Esporta"), QStringLiteral("Esporta su file ... [ F7 ]"));
  ml->addWidget(edit);
  auto* cursor = Panel(panelMenu_, "PANEL_CURSOR");
  bFind_ = Button(cursor, "BFIND", QStringLiteral("Cerca"), QStringLiteral("Ricerca [ F3 ]"));
  bFindField_ = Button(cursor, "BFINDFIELD", QStringLiteral("Cerca in colonna"),
                       QStringLiteral("Ricerca nella colonna [ Alt-F3 ]"));
  bFirst_ = Button(cursor, "BFIRST", QStringLiteral("|<"), QStringLiteral("Primo"));
  bPrior_ = Button(cursor, "BPRIOR", QStringLiteral("<"), QStringLiteral("Precedente"));
  bNext_ = Button(cursor, "BNEXT", QStringLiteral(">"), QStringLiteral("Successivo"));
  bLast_ = Button(cursor, "BLAST", QStringLiteral(">|"), QStringLiteral("Ultimo"));
  bRefresh_ = Button(cursor, "BREFRESH", QStringLiteral("Rileggi"), QStringLiteral("Rilettura [ Alt-L ]"));
  bFindForm_ = Button(cursor, "BFINDFORM", QStringLiteral("Selezione"), QStringLiteral("Selezione [ Shift-F3 ]"));
  ml->addWidget(cursor);
  panelTree_ = Panel(panelMenu_, "PANEL_TREE");
  panelTree_->layout()->addWidget(new QLabel(QStringLiteral("espandi livello"), panelTree_));
  for (int n = 1; n <= 6; ++n) {
    const QByteArray name = "BTREE" + QByteArray::number(n);
    QToolButton* b = Button(panelTree_, name.constData(), n == 6 ? QStringLiteral("all") : QString::number(n), {});
    // Buttons 1 to 5 pass levels 0 to 4; the sixth passes 99, which ExpandTree takes as "open
    // everything".
    const int tag = n == 6 ? 99 : n - 1;
    connect(b, &QToolButton::clicked, this, [this, tag] { ExpandTree(tag); });
  }
  ml->addWidget(panelTree_);
  ml->addStretch();
  panelOk_ = Panel(panelMenu_, "PANEL_OK");
  bOk_ = Button(panelOk_, "BOK", QStringLiteral("Conferma"), QStringLiteral("Conferma [ Invio ]"));
  bCancel_ = Button(panelOk_, "BCANCEL", QStringLiteral("Esci"), QStringLiteral("Esci [ Esc ]"));
  ml->addWidget(panelOk_);
  layout->addWidget(panelMenu_);

  auto* view = new QWidget(this);
  view->setObjectName(QStringLiteral("PANEL_VIEW"));
  auto* vl = new QHBoxLayout(view);
  vl->setContentsMargins(0, 0, 0, 0);
  auto* left = new QWidget(view);
  auto* ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(0);
  tabs_ = new QTabBar(left);
  tabs_->setObjectName(QStringLiteral("intAUTOTAB"));
  tabs_->setExpanding(false);
  tabs_->setDrawBase(true);
  ll->addWidget(tabs_);
  grid_ = new QTableView(left);
  grid_->setObjectName(QStringLiteral("intLista"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setAlternatingRowColors(true);
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->verticalHeader()->hide();
  grid_->setWordWrap(false);
  ll->addWidget(grid_, 1);
  tree_ = new QTreeWidget(left);
  tree_->setObjectName(QStringLiteral("Tree"));
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ll->addWidget(tree_, 1);
  vl->addWidget(left, 1);

  queryFlag_ = new QWidget(view);
  queryFlag_->setObjectName(QStringLiteral("QUERY_FLAG"));
  auto* ql = new QVBoxLayout(queryFlag_);
  extButton_ = new QWidget(queryFlag_);
  extButton_->setObjectName(QStringLiteral("EXT_BUTTON"));
  auto* el = new QVBoxLayout(extButton_);
  el->setContentsMargins(0, 0, 0, 0);
  bPrintDoc_ = new QToolButton(extButton_);
  bPrintDoc_->setObjectName(QStringLiteral("BPRINTDOC"));
  bPrintDoc_->setText(QStringLiteral("Stampa documento corrente"));
  bDelDoc_ = new QToolButton(extButton_);
  bDelDoc_->setObjectName(QStringLiteral("BDELDOC"));
  bDelDoc_->setText(QStringLiteral("Cancella documento corrente"));
  el->addWidget(bPrintDoc_);
  el->addWidget(bDelDoc_);
  ql->addWidget(extButton_);
  plistPanel_ = new QWidget(queryFlag_);
  plistPanel_->setObjectName(QStringLiteral("PCHECK_L01"));
  auto* pl = new QVBoxLayout(plistPanel_);
  pl->setContentsMargins(0, 0, 0, 0);
  choice_ = new QComboBox(plistPanel_);
  choice_->setObjectName(QStringLiteral("PCHECK_L01_SEL"));
  choice_->setMaxVisibleItems(16);
  pl->addWidget(choice_);
  ql->addWidget(plistPanel_);
  // A fixed stock of 15 boxes, reused by each definition. ShowFilterPanel shows as many as are
  // needed and ignores further checks of the definition.
  for (int n = 1; n <= 15; ++n) {
    auto* c = new QCheckBox(queryFlag_);
    c->setObjectName(QStringLiteral("PCHECK_%1").arg(n, 2, 10, QLatin1Char('0')));
    c->hide();
    ql->addWidget(c);
    checks_ << c;
    // clicked, unlike toggled, is not raised by setChecked, so clearing the boxes for a new list
    // starts no query.
    connect(c, &QCheckBox::clicked, this, &TWinRUNQUERY::OnCheckClicked);
  }
  ql->addStretch();
  vl->addWidget(queryFlag_);
  layout->addWidget(view, 1);

  connect(bOk_, &QToolButton::clicked, this, &TWinRUNQUERY::Confirm);
  connect(bCancel_, &QToolButton::clicked, this, &TWinRUNQUERY::Leave);
  connect(bFind_, &QToolButton::clicked, this, &TWinRUNQUERY::FindByKey);
  connect(bFindField_, &QToolButton::clicked, this, &TWinRUNQUERY::FindInColumn);
  connect(bFindForm_, &QToolButton::clicked, this, &TWinRUNQUERY::PreselectAgain);
  connect(bPrint_, &QToolButton::clicked, this, &TWinRUNQUERY::PrintList);
  connect(bExport_, &QToolButton::clicked, this, &TWinRUNQUERY::ExportList);
  connect(bForm_, &QToolButton::clicked, this, &TWinRUNQUERY::OpenLinkedObjects);
  connect(bRefresh_, &QToolButton::clicked, this, &TWinRUNQUERY::RefreshRow);
  connect(bFirst_, &QToolButton::clicked, this, &TWinRUNQUERY::MoveFirst);
  connect(bPrior_, &QToolButton::clicked, this, &TWinRUNQUERY::MovePrior);
  connect(bNext_, &QToolButton::clicked, this, &TWinRUNQUERY::MoveNext);
  connect(bLast_, &QToolButton::clicked, this, &TWinRUNQUERY::MoveLast);
  connect(choice_, &QComboBox::currentIndexChanged, this, &TWinRUNQUERY::OnChoiceChanged);
  // toggled also fires when code changes the box, which is why ShowSidePanels blocks its signals.
  connect(storico_, &QCheckBox::toggled, this, &TWinRUNQUERY::OnHistoryToggled);
  connect(bPrintDoc_, &QToolButton::clicked, this, [this] {
    if (!AskConfirmation(QStringLiteral("Stampare il modulo relativo al rigo corrente?"))) return;
    // Set before Confirm, since Confirm ends the dialog and the caller then reads the request
    // along with the chosen key.
    PrintRowRequest = true;
    Confirm();
  });
  connect(bDelDoc_, &QToolButton::clicked, this, [this] {
    if (!AskConfirmation(QStringLiteral("Cancellare il rigo corrente?"))) return;
    DeleteRowRequest = true;
    Confirm();
  });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { Confirm(); });
}

bool TWinRUNQUERY::Execute(const QString& listFile, const QString& section, const QString& extraCondition,
                           const QVariant& startValue, const QString& startField) {
  StartField = startField;
  StartValue = startValue;
  const QString text = startValue.isNull() ? QString() : startValue.toString();
  // A "%" in the start value makes it a LIKE pattern that goes into the query; without one it
  // serves to position the list after reading.
  likeValue_ = text.contains(QLatin1Char('%')) ? text : QString();
  const bool result = RunList(listFile, section, extraCondition);
  // The start field counts for this run alone; StartValue stays set until the next Execute.
  StartField.clear();
  return result;
}

// A connection set by the caller comes first, then the override, then the database named in the
// definition, or DBDitta when it names none. Null when there is no DataControl to ask.
TMAdoConnection* TWinRUNQUERY::ChooseConnection() const {
  if (Connection) return Connection;
  if (TMAdoConnection* c = ListConnectionOverride()) return c;
  if (!DataControl) return nullptr;
  return def_.Database.isEmpty() ? &DataControl->DBDitta : DataControl->ConnectionByName(def_.Database);
}

bool TWinRUNQUERY::RunList(const QString& listFile, const QString& section, const QString& extraCondition) {
  PreselectCancelled = false;
  // Assumed until the rows are on display, so each early return below reports a failure without
  // further code. PreselectCancelled tells a cancelled preselection from a real error.
  RunFailed = true;
  ExtraCondition = extraCondition;
  listFile_ = listFile;
  section_ = section;
  AttachGridAndTabs();
  if (!LoadDefinition(listFile, section)) return false;
  const bool treeMode = !def_.TreeLevel.isEmpty();
  if (!ChooseTreeOrGrid(treeMode)) return false;
  FillTabs();
  ShowFilterPanel();
  if (!AskPreselection()) return false;
  ShowSidePanels(treeMode);
  // Has to come before BuildQuery, which takes startTab_ as its first tab filter.
  SelectStartingTab();
  BuildQuery();
  if (!ReadRowsOrComplain(listFile, section)) return false;
  // Must precede the positioning: a row can become current only once the grid has its columns.
  ShowRows(treeMode);
  PositionOnStartValue(treeMode);
  RunFailed = false;
  return ShowList();
}

// Embedded in a register window, the list uses its grid and tabs.
void TWinRUNQUERY::AttachGridAndTabs() {
  // The host may have supplied another tab bar since the last run, and FillTabs connects anew each
  // time. Without this, one tab change would reread the rows several times.
  if (activeTabs_) activeTabs_->disconnect(this);
  if (Embedded()) {
    activeGrid_ = HostGrid;
    activeTabs_ = HostTabs ? HostTabs.data() : tabs_;
    bOk_->hide();
    bCancel_->hide();
  } else {
    activeGrid_ = grid_;
    activeTabs_ = tabs_;
  }
  activeGrid_->setModel(model_);
  // Drops the connections of an earlier run; otherwise a double click would call Confirm once per
  // run.
  activeGrid_->disconnect(this);
  activeGrid_->horizontalHeader()->disconnect(this);
  connect(activeGrid_, &QTableView::doubleClicked, this, [this] { Confirm(); });
  connect(activeGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TWinRUNQUERY::SortByViewColumn);
  activeGrid_->horizontalHeader()->setSectionsClickable(true);
}

bool TWinRUNQUERY::LoadDefinition(const QString& listFile, const QString& section) {
  // Stays disabled if the definition cannot be loaded, so F9 does not open links of the previous
  // list.
  bForm_->setEnabled(false);
  if (!LoadListDefinition(&def_, listFile, section)) return false;
  bForm_->setEnabled(!def_.ObjLink.isEmpty() && CountListObjects(def_.ObjLink, TListObjectKinds{lkObjLink}) > 0);
  return true;
}

bool TWinRUNQUERY::ChooseTreeOrGrid(bool treeMode) {
  // A host lends a grid and perhaps tabs, but no tree.
  if (treeMode && Embedded()) {
    ShowErrorBox(QStringLiteral("Il tipo TreeView non è gestibile esternamente"));
    return false;
  }
  tree_->setVisible(treeMode);
  // An embedded list draws in the host's grid, so its own stays hidden.
  grid_->setVisible(!treeMode && !Embedded());
  return true;
}

// "Tutti" and the definition's tabs; the tab signals stay quiet until the
// starting tab is selected.
void TWinRUNQUERY::FillTabs() {
  // Stays true beyond this method: SelectStartingTab clears it, or AskPreselection when the
  // operator cancels. Until then OnTabChanged returns at once, because query_ does not yet belong
  // to this list.
  settingTabs_ = true;
  while (activeTabs_->count() > 0) activeTabs_->removeTab(0);
  // "Tutti" takes index 0, so the definition's tabs count from 1, as TabDefault and SetTabFilter
  // do.
  activeTabs_->addTab(QStringLiteral("&Tutti"));
  for (const QString& c : def_.TabCaptions) activeTabs_->addTab(c);
  activeTabs_->setVisible(def_.TabCount > 0);
  connect(activeTabs_, &QTabBar::currentChanged, this, &TWinRUNQUERY::OnTabChanged);
}

// Document buttons, choice list and check boxes, each shown when the
// definition has it.
void TWinRUNQUERY::ShowFilterPanel() {
  // Everything is hidden first, because the form may still show the filters of the previous
  // definition.
  queryFlag_->hide();
  for (QCheckBox* c : checks_) c->hide();
  plistPanel_->hide();
  extButton_->hide();
  bPrintDoc_->setEnabled(false);
  bDelDoc_->setEnabled(false);
  if (!def_.WhereOkPrint.isEmpty()) {
    queryFlag_->show();
    extButton_->show();
    bPrintDoc_->setEnabled(true);
  }
  if (!def_.WhereOkDelete.isEmpty()) {
    queryFlag_->show();
    extButton_->show();
    bDelDoc_->setEnabled(true);
  }
  if (def_.ChoiceCount > 0) {
    queryFlag_->show();
    plistPanel_->show();
    // Clearing and filling the combo box changes its index and raises the signal. The flag keeps
    // OnChoiceChanged from rereading with a query that is not built yet.
    fillingChoice_ = true;
    choice_->clear();
    choice_->addItem(QStringLiteral("Tutti"));
    choice_->addItems(def_.ChoiceCaptions);
    choice_->setCurrentIndex(0);
    fillingChoice_ = false;
  }
  for (int n = 0; n < def_.CheckCount && n < checks_.size(); ++n) {
    queryFlag_->show();
    QCheckBox* c = checks_.at(n);
    QString text = def_.CheckCaptions.at(n);
    c->setStyleSheet(QString());
    if (n == 0) {
      c->setStyleSheet(QStringLiteral("color: black;"));
      // A leading "@" on the first caption asks for dark red: "@Aperti" is shown as "Aperti" in
      // that colour.
      if (text.startsWith(QLatin1Char('@'))) {
        text.remove(0, 1);
        c->setStyleSheet(QStringLiteral("color: #800000;"));
      }
    }
    c->setText(text);
    c->setChecked(false);
    c->show();
  }
}

// The preselection form of the definition, unless the caller's subselection
// replaces it; false when the operator cancels it.
bool TWinRUNQUERY::AskPreselection() {
  PreselectCondition.clear();
  PreselectTitle.clear();
  bFindForm_->setEnabled(false);
  // A true result means "carry on", whether or not a form was shown; the condition is then empty.
  if (def_.WherePreselect.isEmpty() || !LinkWhereParams.subselCondition.isEmpty()) return true;
  if (!RunPreselectForm(def_.WherePreselect, PreselectParams)) {
    PreselectCancelled = true;
    // SelectStartingTab is not reached on this path, so the tab signals are released here.
    settingTabs_ = false;
    return false;
  }
  // Copied into the window so that BuildQuery, the caption and the print title can use them later.
  PreselectCondition = PreselectResultCondition;
  PreselectTitle = PreselectResultTitle;
  bFindForm_->setEnabled(true);
  return true;
}

// The tree panel and the switch of the history filter.
void TWinRUNQUERY::ShowSidePanels(bool treeMode) {
  panelTree_->setVisible(treeMode);
  panelStorico_->setVisible(!def_.WhereStorico.isEmpty());
  if (def_.WhereStorico.contains(QLatin1String("DISABLE")))
    storico_->setToolTip(QStringLiteral("Visualizzazione on/off\nditte disattivate"));
  // Unticking would otherwise raise toggled and run the query before BuildQuery has prepared it.
  storico_->blockSignals(true);
  storico_->setChecked(false);
  storico_->blockSignals(false);
}

// The definition's default tab, except when the list only prints.
void TWinRUNQUERY::SelectStartingTab() {
  startTab_ = 0;
  if (!PrintOnly) {
    bool ok = false;
    const int t = def_.TabDefault.toInt(&ok);
    // With three tabs, a TabDefault of "2" opens tab 2; "5", "0" or a text that is no number opens
    // "Tutti".
    startTab_ = ok && t > 0 && t <= def_.TabCount ? t : 0;
  }
  // Changes the tab while settingTabs_ is still true, so nothing is reread; the filter reaches the
  // query through startTab_.
  activeTabs_->setCurrentIndex(startTab_);
  settingTabs_ = false;
}

void TWinRUNQUERY::BuildQuery() {
  ListQueryInputs in;
  in.startField = StartField;
  in.likeValue = likeValue_;
  in.pTableValue = PTableValue;
  in.rangeFrom = RangeFrom;
  in.rangeTo = RangeTo;
  in.subselCondition = SubselCondition;
  in.subselParams = SubselParams;
  in.objLinkCondition = ObjLinkCondition;
  in.objLinkValue = ObjLinkValue;
  in.extraCondition = ExtraCondition;
  in.preselectCondition = PreselectCondition;
  in.startTab = startTab_;
  if (!def_.SpeedTable.isEmpty()) {
    // A speed table shows the table itself in its key order.
    TObjRec speed = def_;
    speed.Master = def_.SpeedTable;
    speed.Links.clear();
    speed.WhereConst.clear();
    // In SQL, ORDER BY 1 sorts by the first selected column. PositionOnStartValue relies on that
    // when it compares the first value of the rows.
    speed.OrderBy = QStringLiteral("1");
    // The empty inputs leave out start field, ranges, subselection, preselection and tab.
    query_.Build(speed, {}, CurrentListCompanyValues());
  } else {
    query_.Build(def_, in, CurrentListCompanyValues());
  }
}

bool TWinRUNQUERY::ReadRowsOrComplain(const QString& listFile, const QString& section) {
  QString error;
  if (ReadRows(&error)) return true;
  // The operator sees the engine's own message first and then which list and section it came from.
  if (!error.isEmpty()) ShowErrorBox(error);
  ShowErrorBox(QStringLiteral("Errore nella configurazione della lista (") + listFile + QLatin1Char(':') +
               section + QLatin1Char(')'));
  return false;
}

void TWinRUNQUERY::ShowRows(bool treeMode) {
  if (treeMode) {
    // FillTree selects the start value itself, so PositionOnStartValue has nothing to do for a
    // tree.
    FillTree(StartValue.isNull() ? QString() : StartValue.toString());
    tree_->setFocus();
  } else {
    SetupColumns();
    activeGrid_->setFocus();
  }
}

// The first row at or after the start value: by the key of a speed table,
// else by the start field (a LIKE value up to its first "%").
void TWinRUNQUERY::PositionOnStartValue(bool treeMode) {
  const QString startKey = StartValue.isNull() ? QString() : StartValue.toString();
  if (treeMode || StartValue.isNull() || startKey.isEmpty()) return;
  int row = -1;
  if (!def_.SpeedTable.isEmpty()) {
    // Depends on rows in key order: with keys A10, B20 and C30, the start value "B" lands on B20.
    row = model_->LocateIf(0, [&](const QVariantList& values) {
      return values.value(0).toString().compare(startKey, Qt::CaseInsensitive) >= 0;
    });
  } else if (!StartField.isEmpty()) {
    QString value = startKey;
    // "ROS%" searches for rows starting with "ROS". A pattern that begins with "%" leaves an empty
    // text, which fits the first row.
    if (!likeValue_.isEmpty()) value = value.section(QLatin1Char('%'), 0, 0);
    row = model_->LocatePartial({StartField}, {value});
  }
  // Without a match the current row stays where SetupColumns put it.
  if (row >= 0) SetCurrentRow(row);
}

// Caption, then the list: printed, shown modal, or left in its host
// window; true when the operator chose a row.
bool TWinRUNQUERY::ShowList() {
  UpdateCaption();
  QString quietText;
  if (QuietLabel) {
    quietText = QuietLabel->text();
    QuietLabel->clear();
  }
  // Emptied before the list runs, so closing the window without a choice gives false. An embedded
  // list also returns false here, as its host lets the operator confirm later.
  ChosenKey.clear();
  if (!Embedded()) {
    if (PrintOnly) {
      PrintList();
    } else {
      if (!DockRect.isNull()) {
        // Done before exec because changing the flags of a visible window hides it.
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        setGeometry(DockRect);
      }
      exec();
    }
    if (QuietLabel) QuietLabel->setText(quietText);
  }
  return !ChosenKey.isEmpty();
}

bool TWinRUNQUERY::ReadRows(QString* error) {
  TMAdoConnection* connection = ChooseConnection();
  // Returns before the wait box is opened, so opening and closing it stay paired.
  if (!connection || !connection->Connected()) {
    *error = QStringLiteral("Database non disponibile");
    return false;
  }
  ShowWaitBox(QStringLiteral("Lettura dati ..."));
  // Running totals: every "@PROG" column carries the sum up to its row.
  const bool ok = model_->Load(def_, connection, query_.Sql(), query_.Values(), query_.RunningTotalFields, error);
  CloseWaitBox();
  return ok;
}

void TWinRUNQUERY::SetupColumns() {
  columns_ = SetupListColumns(def_, query_, HiddenColumn, query_.OrderText);
  // Taken afresh from the columns; 0 is left when none of them carries the sort.
  query_.SortField = 0;
  for (const ListColumn& c : columns_)
    if (c.sortColumn) query_.SortField = c.field;
  // The widths below are read through the model's shown columns, so the model must have them
  // first.
  model_->SetColumns(columns_, query_.SortState);
  const QFontMetrics fm(activeGrid_->font());
  const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));
  // Widths are given in characters: 10 characters of 7 pixels plus 8 pixels of margin make 78.
  for (int v = 0; v < model_->columnCount(); ++v)
    activeGrid_->setColumnWidth(v, model_->ShownColumn(v)->width * charWidth + 8);
  activeGrid_->horizontalHeader()->setStretchLastSection(true);
  // The reset in SetColumns clears the current cell, so a filled list starts on its first row.
  if (model_->rowCount() > 0 && !activeGrid_->currentIndex().isValid()) SetCurrentRow(0);
}

// Builds the tree from the flat rows: each row carries its level, and ListTreeParents turns the
// levels into the row number of each parent, negative for a top item.
void TWinRUNQUERY::FillTree(const QString& selectKey) {
  tree_->clear();
  treeKeys_.clear();
  QList<int> levels;
  for (int r = 0; r < model_->rowCount(); ++r) levels << model_->Value(r, def_.TreeLevel).toInt();
  const QList<int> parents = ListTreeParents(levels);
  const QStringList desFields = def_.TreeDes.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  QList<QTreeWidgetItem*> items;
  for (int r = 0; r < model_->rowCount(); ++r) {
    QStringList parts;
    for (const QString& f : desFields) parts << model_->Value(r, f.trimmed()).toString();
    const QString key = model_->Value(r, def_.RetKey).toString();
    treeKeys_ << key;
    // items holds one entry per earlier row, so a parent must come before its children.
    auto* item = parents.at(r) < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items.at(parents.at(r)));
    item->setText(0, parts.join(QLatin1Char(' ')));
    // Confirm reads the key from here and ExpandTree the level from the next role; the visible
    // text is not parsed.
    item->setData(0, Qt::UserRole, key);
    item->setData(0, Qt::UserRole + 1, levels.at(r));
    items << item;
    // Compared without outer blanks. If several rows share the key, the last one ends up current.
    if (!selectKey.isEmpty() && key.trimmed() == selectKey.trimmed()) {
      tree_->scrollToItem(item);
      tree_->setCurrentItem(item);
    }
  }
}

void TWinRUNQUERY::ExpandTree(int level) {
  if (level == 99) {
    tree_->expandAll();
    return;
  }
  // Collapsed first so that a lower level can also close branches.
  tree_->collapseAll();
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    // Button 3 passes level 2, which opens the items of levels 0 and 1 and so brings their
    // children into view.
    if (item->data(0, Qt::UserRole + 1).toInt() < level) item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) walk(tree_->topLevelItem(i));
}

int TWinRUNQUERY::CurrentRow() const {
  return activeGrid_ && activeGrid_->currentIndex().isValid() ? activeGrid_->currentIndex().row() : -1;
}

void TWinRUNQUERY::SetCurrentRow(int row) {
  // Rows out of range are ignored. The Move methods depend on this at both ends of the list.
  if (!activeGrid_ || row < 0 || row >= model_->rowCount()) return;
  // Keeps the operator in the same column, limited to those that exist now.
  const int column = qMax(0, activeGrid_->currentIndex().column());
  const QModelIndex index = model_->index(row, qMin(column, qMax(0, model_->columnCount() - 1)));
  activeGrid_->setCurrentIndex(index);
  activeGrid_->scrollTo(index);
}

// Reread calls this before loading, because the model's reset loses the current row. Empty when
// there is no row or the definition has no RetKey.
QString TWinRUNQUERY::RememberKey() const {
  const int row = CurrentRow();
  return row < 0 || def_.RetKey.isEmpty() ? QString() : model_->Value(row, def_.RetKey).toString();
}

void TWinRUNQUERY::RelocateKey(const QString& key) {
  if (key.isEmpty() || def_.RetKey.isEmpty()) return;
  // A key that the new filter leaves out is not found, and the current row stays as it is.
  const int row = model_->LocateExact(def_.RetKey, key);
  if (row >= 0) SetCurrentRow(row);
}

// Shared by the filters, sorting and refresh: runs query_ as it now stands and brings back the
// column and key that were current.
void TWinRUNQUERY::Reread() {
  const QString key = RememberKey();
  const ListColumn* column = activeGrid_ ? model_->ShownColumn(activeGrid_->currentIndex().column()) : nullptr;
  // The name is copied because SetupColumns replaces the columns that the pointer leads into.
  const QString columnName = column ? column->name : QString();
  QString error;
  if (!ReadRows(&error)) {
    ShowErrorBox(error);
    return;
  }
  if (!def_.TreeLevel.isEmpty()) {
    // The key goes along so that FillTree selects the item again.
    FillTree(key);
    return;
  }
  SetupColumns();
  // The column comes first and the row second: RelocateKey moves through SetCurrentRow, which
  // keeps the current column.
  for (int v = 0; v < model_->columnCount(); ++v)
    if (model_->ShownColumn(v)->name == columnName)
      activeGrid_->setCurrentIndex(model_->index(qMax(0, CurrentRow()), v));
  RelocateKey(key);
  activeGrid_->setFocus();
}

void TWinRUNQUERY::UpdateCaption() {
  QString caption = CaptionOverride.isEmpty() ? def_.Title : CaptionOverride;
  if (!PreselectTitle.isEmpty()) caption += QStringLiteral(" ( ") + PreselectTitle + QStringLiteral(" )");
  caption.replace(QLatin1Char('\r'), QStringLiteral(": "));
  caption.replace(QLatin1Char('\n'), QStringLiteral(": "));
  // "A\r\nB" has become "A: : B" by now; this reduces it to "A: B".
  caption.replace(QStringLiteral(": : "), QStringLiteral(": "));
  setWindowTitle(caption);
  title_->setText(caption);
}

void TWinRUNQUERY::OnTabChanged(int index) {
  if (settingTabs_) return;
  query_.SetTabFilter(index);
  Reread();
}

void TWinRUNQUERY::SelectTab(int tab) { activeTabs_->setCurrentIndex(tab); }

void TWinRUNQUERY::OnCheckClicked() {
  QList<bool> ticked;
  // Boxes not in use by this definition count as unticked, so ticked has one entry for each box in
  // checks_.
  for (QCheckBox* c : checks_) ticked << (c->isVisible() || !c->isHidden() ? c->isChecked() : false);
  if (query_.SetCheckFilter(ticked)) Reread();
}

void TWinRUNQUERY::OnChoiceChanged(int index) {
  if (fillingChoice_ || choice_->count() == 0) return;
  query_.SetChoiceFilter(index);
  Reread();
}

void TWinRUNQUERY::OnHistoryToggled(bool on) {
  if (query_.SetHistoryShown(on)) Reread();
}

void TWinRUNQUERY::SortByViewColumn(int viewColumn) {
  // A speed table stays in key order, as the search for the start value needs it.
  if (!def_.SpeedTable.isEmpty()) return;
  const ListColumn* c = model_->ShownColumn(viewColumn);
  if (!c) return;
  QList<int> next;
  // Up to two shown columns to the right go along as further sort fields: with fields 1, 4, 2 and
  // 7, a click on the first passes 4 and 2.
  for (int v = viewColumn + 1; v < model_->columnCount() && next.size() < 2; ++v) next << model_->ShownColumn(v)->field;
  // On refusal the rows on display stay as they are and nothing is read.
  if (!query_.SortByField(c->field, next)) {
    ShowErrorBox(QStringLiteral("Non e' possibile cambiare l'ordinamento nelle liste con campi progressivi"));
    return;
  }
  Reread();
}

// Takes the result from the current tree item or grid row. The fields are emptied first, so no
// value of an earlier choice is left when the row or a return field is missing.
void TWinRUNQUERY::Confirm() {
  ChosenKey.clear();
  ChosenDes.clear();
  LookupPTableKey.clear();
  if (!def_.TreeLevel.isEmpty()) {
    QTreeWidgetItem* item = tree_->currentItem();
    // With no item selected the window stays open.
    if (!item) return;
    ChosenKey = item->data(0, Qt::UserRole).toString();
    // A tree item holds just the key, so the other return values come from the first model row
    // with that key.
    const int row = model_->LocateExact(def_.RetKey, ChosenKey);
    if (row >= 0) {
      LookupPTableKey = model_->Value(row, def_.RetKeyPTable).toString();
      ChosenDes = model_->Value(row, def_.RetDes).toString();
    }
  } else {
    const int row = CurrentRow();
    if (row >= 0) {
      if (!def_.RetKey.isEmpty()) ChosenKey = model_->Value(row, def_.RetKey).toString();
      if (!def_.RetKeyPTable.isEmpty()) LookupPTableKey = model_->Value(row, def_.RetKeyPTable).toString();
      if (!def_.RetDes.isEmpty()) ChosenDes = model_->Value(row, def_.RetDes).toString();
    }
  }
  // A list without RetKey has no key to return; confirming it counts as chosen all the same,
  // although ShowList, which tests ChosenKey, gives false.
  Chosen = !ChosenKey.trimmed().isEmpty() || def_.RetKey.isEmpty();
  const int chosenRow = !def_.TreeLevel.isEmpty() ? model_->LocateExact(def_.RetKey, ChosenKey) : CurrentRow();
  // Without a row an empty list is passed on.
  KeepChosenRow(ChooseConnection(), model_->FieldNames(), chosenRow >= 0 ? model_->Row(chosenRow) : QVariantList());
  if (!Embedded()) accept();
  // accept() only asks the modal loop to end. exec returns after this method is done, so the
  // caller finds the dataset filled.
  if (Chosen && ListResultDataset) FillListResultDataset(ChooseConnection(), query_.Sql(), query_.Values(), ChosenKey);
}

void TWinRUNQUERY::Leave() {
  ChosenKey.clear();
  ChosenDes.clear();
  LookupPTableKey.clear();
  Chosen = false;
  // The record of the last selection is cleared too, so a cancelled list does not pass on the row
  // of an earlier one.
  LastRecordSelect.Clear();
  if (!Embedded()) reject();
}

void TWinRUNQUERY::FindByKey() {
  if (def_.LocateField.isEmpty()) return;
  TWinINPBOX box(this);
  QVariantList values;
  // A bad length in the definition makes Execute throw; it is shown as an error and the list stays
  // usable.
  try {
    if (!box.Execute(QStringLiteral("Ricerca ..."), def_.LocateInfo, def_.LocateField, values)) return;
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()));
    return;
  }
  const QStringList fields = def_.LocateField.split(QLatin1Char(';')).mid(0, 5);
  // With FirstEmpty at 2 the first two fields are compared; at 0 all of them are, up to five.
  // Nulls among them are skipped by LocatePartial.
  const int k = box.FirstEmpty > 0 ? box.FirstEmpty : int(fields.size());
  const int row = model_->LocatePartial(fields.mid(0, k), values.mid(0, k));
  if (row >= 0) SetCurrentRow(row);
}

void TWinRUNQUERY::FindInColumn() {
  const ListColumn* c = activeGrid_ ? model_->ShownColumn(activeGrid_->currentIndex().column()) : nullptr;
  // Columns of these three types are not searched.
  if (!c || c->type == QLatin1String("@") || c->type == QLatin1String("?") || c->type == QLatin1String(">")) return;
  // Builds a one-field list from the column: title "Codice", no type, width 6 and no decimals give
  // "Codice,A,6,0".
  const QString fieldList = c->title + QLatin1Char(',') + (c->type.isEmpty() ? QStringLiteral("A") : c->type) +
                       QLatin1Char(',') + QString::number(qMax(1, c->width)) + QLatin1Char(',') +
                       QString::number(c->decimals);
  TWinINPBOX box(this);
  QVariantList values;
  try {
    if (!box.Execute(QStringLiteral("Ricerca ..."), fieldList, c->name, values)) return;
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()));
    return;
  }
  // Searches from the first row, not from the current one, so repeating a search finds the same
  // row.
  const int row = model_->LocatePartial({c->name}, {values.value(0)});
  if (row >= 0) SetCurrentRow(row);
}

void TWinRUNQUERY::PreselectAgain() {
  if (def_.WherePreselect.isEmpty() || query_.PreselectLine == 0) return;
  // After a cancel the former condition stays in force.
  if (!RunPreselectForm(def_.WherePreselect, PreselectParams)) return;
  PreselectCondition = PreselectResultCondition;
  PreselectTitle = PreselectResultTitle;
  // Sets the condition in the existing query. BuildQuery would start again from startTab_ instead
  // of the tab now selected.
  query_.SetPreselectCondition(PreselectCondition);
  UpdateCaption();
  Reread();
}

void TWinRUNQUERY::PrintList() {
  if (!activeGrid_ || !GridPrintAvailable()) return;
  QString title = CaptionOverride.isEmpty() ? def_.Title : CaptionOverride;
  // A carriage return separates the parts of the title: list, preselection and tab.
  if (!PreselectTitle.isEmpty()) title += QLatin1Char('\r') + PreselectTitle;
  // Index 0 is "Tutti", which adds nothing. For the others the "&" of the shortcut is removed, so
  // "&Aperti" prints as "Aperti".
  if (activeTabs_ && activeTabs_->currentIndex() > 0)
    title += QLatin1Char('\r') + activeTabs_->tabText(activeTabs_->currentIndex()).remove(QLatin1Char('&')).trimmed();
  PrintListRows(*model_, *activeGrid_, title);
}

void TWinRUNQUERY::ExportList() {
  if (!activeGrid_) return;
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Esporta su file ..."),
                                                    DatedOutputFile(QStringLiteral("esporta"), QStringLiteral("csv")),
                                                    QStringLiteral("File CSV (*.csv);;File di testo (*.txt)"));
  // Empty when the operator cancels the file dialog.
  if (path.isEmpty()) return;
  QList<ExportColumn> columns;
  for (int v = 0; v < model_->columnCount(); ++v) {
    const ListColumn* c = model_->ShownColumn(v);
    columns << ExportColumn{c->title, c->width};
  }
  QList<QStringList> rows;
  for (int r = 0; r < model_->rowCount(); ++r) {
    QStringList cells;
    // The display text is exported, so the file shows values formatted as in the grid, and without
    // the columns that are not shown.
    for (int v = 0; v < model_->columnCount(); ++v) cells << model_->data(model_->index(r, v), Qt::DisplayRole).toString();
    rows << cells;
  }
  QString error;
  if (!ExportRowsToFile(path, columns, rows, &error)) ShowErrorBox(error);
}

void TWinRUNQUERY::OpenLinkedObjects() {
  if (!bForm_->isEnabled()) return;
  const int row = CurrentRow();
  // Without a current row the links open with an empty key and description.
  const QString key = row < 0 ? QString() : model_->Value(row, def_.RetKey).toString();
  const QString des = row < 0 ? QString() : model_->Value(row, def_.RetDes).toString();
  // An embedded list is not itself on screen, so it does not offer itself as the parent.
  OpenObjLinkList(QString(), def_.ObjLink, QString(), des, key, nullptr, Embedded() ? nullptr : this);
}

// Reads the whole list again, not just the current row, and then returns to its key.
void TWinRUNQUERY::RefreshRow() { Reread(); }
void TWinRUNQUERY::MoveFirst() { SetCurrentRow(0); }
void TWinRUNQUERY::MovePrior() { SetCurrentRow(CurrentRow() - 1); }
// With no current row CurrentRow gives -1, so this goes to the first row; on the last one
// SetCurrentRow ignores the step.
void TWinRUNQUERY::MoveNext() { SetCurrentRow(CurrentRow() + 1); }
void TWinRUNQUERY::MoveLast() { SetCurrentRow(model_->rowCount() - 1); }

void TWinRUNQUERY::keyPressEvent(QKeyEvent* event) {
  // Other modifiers, such as the keypad's, are masked out so that they do not spoil the
  // comparisons below.
  const Qt::KeyboardModifiers m = event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
  // Keys follow the state of their button: a disabled one does nothing, but the event is accepted
  // so that QDialog does not act on it.
  auto run = [&](QToolButton* b, auto fn) {
    if (b->isEnabled()) (this->*fn)();
    event->accept();
  };
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return run(bOk_, &TWinRUNQUERY::Confirm);
    case Qt::Key_Escape:
      // Goes through Leave rather than QDialog's own Escape, since Leave also clears the results.
      return run(bCancel_, &TWinRUNQUERY::Leave);
    case Qt::Key_F3:
      if (m == Qt::AltModifier) return run(bFindField_, &TWinRUNQUERY::FindInColumn);
      if (m == Qt::ShiftModifier) return run(bFindForm_, &TWinRUNQUERY::PreselectAgain);
      return run(bFind_, &TWinRUNQUERY::FindByKey);
    case Qt::Key_F5:
      return run(bPrint_, &TWinRUNQUERY::PrintList);
    case Qt::Key_F7:
      return run(bExport_, &TWinRUNQUERY::ExportList);
    case Qt::Key_F9:
      return run(bForm_, &TWinRUNQUERY::OpenLinkedObjects);
    case Qt::Key_L:
      if (m == Qt::AltModifier) return run(bRefresh_, &TWinRUNQUERY::RefreshRow);
      // A plain L goes on to QDialog.
      break;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

void TWinRUNQUERY::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  bPrint_->setEnabled(GridPrintAvailable());
  if (def_.WherePreselect.isEmpty() && ViewDefaultList) {
    // Works once: the flag is cleared so that the next showing does not open the search again.
    ViewDefaultList = false;
    // Queued, so the search box opens after this event is handled and not inside it.
    QMetaObject::invokeMethod(this, &TWinRUNQUERY::FindByKey, Qt::QueuedConnection);
  }
  // Cleared at each showing, so a caller must read both requests before the list is shown again.
  PrintRowRequest = false;
  DeleteRowRequest = false;
}

}  // namespace crv
