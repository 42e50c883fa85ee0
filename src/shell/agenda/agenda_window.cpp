/*
 * Runs the agenda window: a tab picks an agenda code, the code decides the kind, and the kind
 * decides the look, the database file and what may be edited. Three day sources read the rows for
 * the week, day and month planners, and RefreshPlanners copies their items into the widgets.
 * Changes go the other way, through the appointment dialog, the AGENDA table or WriteBack, and are
 * followed by a refresh so the planners show what is stored. AgendaCode must therefore be set
 * before ApplyLook and OpenAgendaDatabase run, as both depend on it directly or through Kind().
 */
#include "shell/agenda/agenda_window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "common/output_files.h"
#include "common/run_values.h"
#include "common/text_routines.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "data/field.h"
#include "framework/appexec_view.h"
#include "shell/agenda/agenda_item_dialog.h"
#include "shell/agenda/agenda_pictures.h"
#include "shell/agenda/agenda_print.h"
#include "shell/agenda/planner_month_view.h"
#include "shell/agenda/planner_paint.h"
#include "shell/agenda/planner_view.h"

namespace crv {

std::function<QString()> TWinAgenda::PrintFile = [] {
  return NewDatedOutputFile(QStringLiteral("AGENDASET"), QStringLiteral("pdf"));
};

// An invalid start colour means the item uses the planner's default, so the dialog opens on white
// instead.
std::function<QColor(const QColor&)> TWinAgenda::ChooseColour = [](const QColor& start) {
  return QColorDialog::getColor(start.isValid() ? start : QColor(Qt::white),
                                QApplication::activeWindow());
};

namespace {
// These positions must match the order of the addTab calls in BuildAgendaForm. The related
// operators' tabs 3 to 5 map to entries 0 to 2 of AuxCodes and AuxNames.
constexpr int kTabOwn = 0, kTabShared = 1, kTabDeadlines = 2, kFirstAuxTab = 3;
}  // namespace

// Sets up the tables and widgets without opening a database; FormCreate does that once the
// operator is known. AGENDA is bound to the window's own connection, whose file changes with the
// tab, while User sits on the global one, or on none when DataControl is null.
TWinAgenda::TWinAgenda(QWidget* parent)
    : TWinNormal(parent),
      DaySource(PlannerKind::Week, 7),
      DaySourceDetail(PlannerKind::Day, 1),
      MonthSource(PlannerKind::Month, TPlannerMonthView::kShownDays) {
  setObjectName("TWinAgenda");
  setWindowTitle("Agenda");
  PANEL_OK->hide();
  Config->DisableConfCANCEL = true;
  Config->ClassView = "AGENDA";
  Config->ClassPrint = "AGENDA";
  AGENDA = std::make_unique<TMAdoTable>(&DataBase);
  AGENDA->Name = "AGENDA";
  AGENDA->SetTableName("AGENDA");
  AGENDA->SetIndexName("PrimaryKey");
  User = std::make_unique<TMAdoTable>(DataControl ? &DataControl->DBGlobal : nullptr);
  User->Name = "User";
  User->SetTableName("USER");
  User->SetIndexName("PrimaryKey");
  BuildAgendaForm();
  BuildPopupMenu();
  resize(1100, 640);
}

// Closing here, while the members are still alive, lets the sources and the table let go of the
// connection before it is destroyed.
TWinAgenda::~TWinAgenda() { CloseAgendaDatabase(); }

// Builds the widgets first and connects their signals last, so adding tabs and pages does not run
// the handlers. The last three tabs get placeholder captions that FormCreate completes or hides.
void TWinAgenda::BuildAgendaForm() {
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(2, 2, 2, 2);
  SelectAgenda = new QTabBar(LayoutArea());
  SelectAgenda->setObjectName("SelectAgenda");
  SelectAgenda->setShape(QTabBar::RoundedNorth);
  SelectAgenda->setExpanding(false);
  SelectAgenda->addTab("Agenda personale di ");
  SelectAgenda->addTab("Agenda condivisa");
  SelectAgenda->addTab("Scadenzario");
  for (int i = 0; i < 3; ++i) SelectAgenda->addTab("Agenda di ");
  box->addWidget(SelectAgenda);

  auto* body = new QHBoxLayout;
  box->addLayout(body, 1);
  auto* left = new QVBoxLayout;
  body->addLayout(left, 1);
  auto* nav = new QHBoxLayout;
  BTN_PRIOR = new QToolButton(LayoutArea());
  BTN_PRIOR->setObjectName("BTN_PRIOR");
  BTN_PRIOR->setArrowType(Qt::LeftArrow);
  BTN_TODAY = new QToolButton(LayoutArea());
  BTN_TODAY->setObjectName("BTN_TODAY");
  BTN_TODAY->setText("Oggi");
  BTN_NEXT = new QToolButton(LayoutArea());
  BTN_NEXT->setObjectName("BTN_NEXT");
  BTN_NEXT->setArrowType(Qt::RightArrow);
  for (QToolButton* b : {BTN_PRIOR, BTN_TODAY, BTN_NEXT}) {
    // Clicking these buttons leaves the keyboard focus on the planner, which matters because
    // FormKeyDown checks whether the day planner has it to decide what Delete removes.
    b->setFocusPolicy(Qt::NoFocus);
    nav->addWidget(b);
  }
  nav->addStretch(1);
  left->addLayout(nav);

  PageControl = new QTabWidget(LayoutArea());
  PageControl->setObjectName("PageControl");
  PageWeek = new QWidget;
  PageWeek->setObjectName("Settimanale");
  auto* weekBox = new QVBoxLayout(PageWeek);
  weekBox->setContentsMargins(0, 0, 0, 0);
  auto* weekScroll = new QScrollArea(PageWeek);
  weekScroll->setObjectName("AgendaSetScroll");
  weekScroll->setWidgetResizable(true);
  AgendaSet = new TPlannerView;
  AgendaSet->setObjectName("AgendaSet");
  weekScroll->setWidget(AgendaSet);
  weekBox->addWidget(weekScroll);
  PageMonth = new QWidget;
  PageMonth->setObjectName("Mensile");
  auto* monthBox = new QVBoxLayout(PageMonth);
  monthBox->setContentsMargins(0, 0, 0, 0);
  AgendaMese = new TPlannerMonthView(PageMonth);
  AgendaMese->setObjectName("AgendaMese");
  monthBox->addWidget(AgendaMese);
  PageControl->addTab(PageWeek, "Settimanale");
  PageControl->addTab(PageMonth, "Mensile");
  left->addWidget(PageControl, 1);

  PANEL_RIGHT = new QWidget(LayoutArea());
  PANEL_RIGHT->setObjectName("PANEL_RIGHT");
  PANEL_RIGHT->setFixedWidth(250);
  auto* right = new QVBoxLayout(PANEL_RIGHT);
  right->setContentsMargins(0, 0, 0, 0);
  auto* dayScroll = new QScrollArea(PANEL_RIGHT);
  dayScroll->setObjectName("AgendaGioScroll");
  dayScroll->setWidgetResizable(true);
  AgendaGio = new TPlannerView;
  AgendaGio->setObjectName("AgendaGio");
  AgendaGio->SetDays(Today(), 1);
  dayScroll->setWidget(AgendaGio);
  right->addWidget(dayScroll);
  body->addWidget(PANEL_RIGHT);

  connect(SelectAgenda, &QTabBar::currentChanged, this, [this](int tab) {
    // Switching tabs reopens the database, so changes are ignored until Displayed or Prepared is
    // set; FormCreate loads the first agenda itself.
    if (Displayed || Prepared) SelectAgendaChange(tab);
  });
  connect(AgendaSet, &TPlannerView::itemDoubleClicked, this, &TWinAgenda::AgendaSetItemDblClick);
  connect(AgendaSet, &TPlannerView::itemSelected, this, [this] { AgendaSetPlannerSelChange(); });
  connect(AgendaSet, &TPlannerView::itemMoved, this,
          [this](const PlannerItem& item) { PlannerItemMoved(item, PlannerKind::Week); });
  connect(AgendaSet, &TPlannerView::itemMenuRequested, this, &TWinAgenda::ShowItemMenu);
  connect(AgendaGio, &TPlannerView::itemDoubleClicked, this, &TWinAgenda::AgendaGioItemDblClick);
  connect(AgendaGio, &TPlannerView::deleteRequested, this, &TWinAgenda::AgendaGioItemDelete);
  connect(AgendaGio, &TPlannerView::itemMoved, this,
          [this](const PlannerItem& item) { PlannerItemMoved(item, PlannerKind::Day); });
  connect(AgendaMese, &TPlannerMonthView::itemDoubleClicked, this,
          &TWinAgenda::AgendaMeseItemDblClick);
  connect(BTN_PRIOR, &QToolButton::clicked, this, [this] {
    // The arrows move the page in front and leave the other where it was: a week steps 7 days from
    // its Monday, a month steps one month.
    if (PageControl->currentWidget() == PageWeek)
      ShowWeekOf(DaySource.FirstDay().addDays(-7));
    else
      ShowMonthOf(AgendaMese->Month().addMonths(-1));
  });
  connect(BTN_NEXT, &QToolButton::clicked, this, [this] {
    if (PageControl->currentWidget() == PageWeek)
      ShowWeekOf(DaySource.FirstDay().addDays(7));
    else
      ShowMonthOf(AgendaMese->Month().addMonths(1));
  });
  connect(BTN_TODAY, &QToolButton::clicked, this, [this] {
    // Both pages move, so the current period is also there after switching between week and month.
    ShowWeekOf(Today());
    ShowMonthOf(Today());
  });
}

// The entries act on the item remembered in menuKey_, since a menu action carries no item of its
// own. The position of a shape in the list is its PlannerItem::shape value, so the order of the
// captions matters.
void TWinAgenda::BuildPopupMenu() {
  AgendaPopupMenuItem = new QMenu(this);
  AgendaPopupMenuItem->setObjectName("AgendaPopupMenuItem");
  AgendaPopupMenuItem->addAction("&Colore", this, &TWinAgenda::PopupColour);
  AgendaPopupMenuItem->addSeparator();
  const QStringList shapes = {"&Rettangolo", "&Bordi arrotondati", "&Esagono"};
  for (int i = 0; i < shapes.size(); ++i)
    AgendaPopupMenuItem->addAction(shapes.at(i), this, [this, i] { PopupShape(i); });
  AgendaPopupMenuItem->addSeparator();
  const QList<QPair<QString, int>> images = {
      {"Appuntamento  &1", 8}, {"Appuntamento  &2", 9}, {"Appuntamento  &3", 10},
      {"&Riunione", 1},        {"&Promemoria", 3},      {"&Telefonare a ..", 12},
      {"&Scrivere a ..", 7},   {"&Scadenza", 11},       {"&Appunti", 2}};
  for (const auto& [caption, image] : images) {
    // A plain copy is needed because a structured binding cannot be portably captured by a lambda
    // before C++20.
    const int n = image;
    AgendaPopupMenuItem->addAction(AgendaImageIcon(n), caption, this, [this, n] { PopupImage(n); });
  }
}

// ---------------------------------------------------------------- creation

void TWinAgenda::FormCreate() {
  // Starts on the operator's own agenda, then looks up that operator's record for up to three
  // related agendas and names their tabs. A failed open of the agenda database does not stop this,
  // as its result is not used.
  TWinNormal::FormCreate();
  AgendaCode = OperatorCode;
  ApplyLook();
  OpenAgendaDatabase(false);
  QString ownName;
  try {
    User->Open();
    // The three codes and the name are read before the next loop, because each further SeekKey
    // moves the same table to another record.
    if (SeekKey(*User, {OperatorCode})) {
      AuxCodes[0] = User->FieldByName("AUXAGE01")->AsString().trimmed();
      AuxCodes[1] = User->FieldByName("AUXAGE02")->AsString().trimmed();
      AuxCodes[2] = User->FieldByName("AUXAGE03")->AsString().trimmed();
      ownName = User->FieldByName("USERNAME")->AsString();
    }
    for (int i = 0; i < 3; ++i) {
      AuxNames[i].clear();
      if (!AuxCodes[i].isEmpty() && SeekKey(*User, {AuxCodes[i]}))
        AuxNames[i] = User->FieldByName("USERNAME")->AsString().trimmed();
    }
  } catch (const std::exception&) {
    // Without the operators' table the related agendas stay hidden.
  }
  User->Close();
  // The tab takes the caption before trimming and the window keeps it after. Without a name,
  // AgendaTitle ends up as "Agenda personale di" with no trailing space.
  AgendaTitle = "Agenda personale di " + ownName;
  SelectAgenda->setTabText(kTabOwn, NameAsCaption(AgendaTitle));
  AgendaTitle = AgendaTitle.trimmed();
  for (int i = 0; i < 3; ++i) {
    SelectAgenda->setTabText(kFirstAuxTab + i, "Agenda di " + NameAsCaption(AuxNames[i]));
    // Visibility follows the code, not the name, so a code whose operator was not found still gets
    // a tab, with nothing after "Agenda di ".
    SelectAgenda->setTabVisible(kFirstAuxTab + i, !AuxCodes[i].isEmpty());
  }
}

void TWinAgenda::FormShow() {
  TWinNormal::FormShow();
  // The working day in view.
  QTimer::singleShot(0, this, [this] {
    // The zero timer puts this off until the event loop runs again, when the layout has had a
    // chance to size the planners and give the scroll bars a range. Subtracting the header height
    // leaves that much space above the 8:00 line.
    for (QScrollArea* area : findChildren<QScrollArea*>()) {
      if (area->widget() == AgendaSet || area->widget() == AgendaGio)
        area->verticalScrollBar()->setValue(AgendaSet->YOfTime(QTime(8, 0)) -
                                            TPlannerView::kHeaderHeight);
    }
  });
}

// Confirm stays off because appointments are confirmed in their own dialog, not in this window.
// FormKeyDown consults these same states, so a key disabled here also disables its shortcut.
void TWinAgenda::InitDisplay() {
  TWinNormal::InitDisplay();
  KeyState[keEditGroup] = true;
  KeyState[keModeGroup] = true;
  KeyState[keNew] = true;
  KeyState[keVar] = true;
  KeyState[keDel] = true;
  KeyState[kePrint] = true;
  KeyState[keClose] = true;
  KeyState[keConfirm] = false;
  SaveKeyState();
  UpdateKeyPanel();
}

// ---------------------------------------------------------------- database

void TWinAgenda::CloseAgendaDatabase() {
  // Works from the users of the connection down to the connection itself: sources, table,
  // database. Clearing ConnectedPath keeps it in step with a closed connection.
  DaySource.SetActive(false);
  DaySourceDetail.SetActive(false);
  MonthSource.SetActive(false);
  if (AGENDA) AGENDA->Close();
  DataBase.Close();
  ConnectedPath.clear();
}

// Makes the current AgendaCode visible, reconnecting when the file differs from the one in use.
// Going from the own agenda to the shared one keeps the connection, while going to the deadlines
// changes it if the two paths differ. Returns false if either the database or the AGENDA table
// cannot be opened.
bool TWinAgenda::OpenAgendaDatabase(bool deadlines) {
  const QString path = deadlines ? DeadlinesDatabasePath : AgendaDatabasePath;
  if (DataBase.Connected() && ConnectedPath != path) CloseAgendaDatabase();
  if (!DataBase.Connected()) {
    if (path.isEmpty() || !DataBase.Open(JetConnectionString(path))) {
      // Empties the planners so that the items of the agenda shown before do not stay on screen
      // under the new tab.
      AgendaSet->SetItems({});
      AgendaGio->SetItems({});
      AgendaMese->SetItems({});
      return false;
    }
    ConnectedPath = path;
  }
  // The table is reopened even when the connection is kept.
  AGENDA->Close();
  try {
    AGENDA->Open();
  } catch (const std::exception&) {
    return false;
  }
  for (TAgendaDaySource* source : {&DaySource, &DaySourceDetail, &MonthSource}) {
    // A source gets its connection and agenda code before it is switched on. Setting them again
    // matters after a tab change, which may have altered both.
    source->SetConnection(&DataBase);
    source->SetAgenda(AgendaCode);
    source->SetActive(true);
  }
  // A successful opening returns the planners to the current week, day and month, so a week
  // reached with the arrows is lost when the tab changes.
  const QDate today = Today();
  DaySource.SetFirstDay(MondayOf(today));
  DaySourceDetail.SetFirstDay(today);
  AgendaMese->SetMonth(today);
  // The month grid begins on a Monday that can belong to the previous month, so the source starts
  // at the first shown cell and not at the 1st.
  MonthSource.SetFirstDay(AgendaMese->FirstShownDay());
  RefreshPlanners();
  return true;
}

// Sets the days before the items, so that the planners receive items for the range they already
// show. The month view gets items alone, as its month is set by ShowMonthOf or OpenAgendaDatabase.
void TWinAgenda::RefreshPlanners() {
  AgendaSet->SetDays(DaySource.FirstDay(), DaySource.Days());
  AgendaSet->SetItems(DaySource.Items());
  AgendaGio->SetDays(DaySourceDetail.FirstDay(), 1);
  AgendaGio->SetItems(DaySourceDetail.Items());
  AgendaMese->SetItems(MonthSource.Items());
}

// Accepts a date anywhere in the week and moves it back to Monday. The source moves first, because
// the planner takes its first day and items from it; the day planner is not affected.
void TWinAgenda::ShowWeekOf(const QDate& day) {
  DaySource.SetFirstDay(MondayOf(day));
  AgendaSet->SetDays(DaySource.FirstDay(), DaySource.Days());
  AgendaSet->SetItems(DaySource.Items());
}

// SetMonth must come first, since FirstShownDay is worked out from the month it stores.
void TWinAgenda::ShowMonthOf(const QDate& day) {
  AgendaMese->SetMonth(day);
  MonthSource.SetFirstDay(AgendaMese->FirstShownDay());
  AgendaMese->SetItems(MonthSource.Items());
}

// ---------------------------------------------------------------- tabs

void TWinAgenda::SelectAgendaChange(int tab) {
  if (tab == kTabOwn)
    AgendaCode = OperatorCode;
  else if (tab == kTabShared)
    AgendaCode = SharedAgendaCode();
  else if (tab == kTabDeadlines)
    AgendaCode = DeadlinesAgendaCode();
  else if (tab >= kFirstAuxTab && tab < kFirstAuxTab + 3)
    AgendaCode = AuxCodes[tab - kFirstAuxTab];
  else
    return;
  // This title is also what the appointment dialog receives and what the printed page shows.
  AgendaTitle = SelectAgenda->tabText(tab).trimmed();
  ApplyLook();
  OpenAgendaDatabase(Kind() == AgendaKind::Deadlines);
}

void TWinAgenda::ApplyLook() {
  const AgendaLook look = LookOfAgenda(Kind());
  for (TPlannerView* planner : {AgendaSet, AgendaGio}) {
    // A selected key belongs to the agenda being left, so it is cleared here and in the month view
    // below, where 0 stands for no selection.
    planner->ClearSelection();
    planner->SetLook({look.style, look.sideBars});
    planner->SetMovable(look.plannerEditing);
  }
  AgendaMese->SelectKey(0);
  AgendaMese->SetLook({look.style, look.sideBars});
  PANEL_RIGHT->setVisible(look.dayPlanner);
}

// ---------------------------------------------------------------- record cycle

qint64 TWinAgenda::SelectedKey() const {
  // The day planner's selection is not considered here; its own handlers pass the key along
  // directly.
  if (PageControl->currentWidget() == PageMonth) return AgendaMese->SelectedKey();
  return AgendaSet->SelectedKey();
}

bool TWinAgenda::StartNew(bool) {
  if (Kind() == AgendaKind::Deadlines) return false;
  TWinAgendaItem dialog(this);
  // Key 0 asks for a new appointment; StartVar passes an existing key to the same dialog.
  if (!dialog.Execute(AgendaCode, AgendaTitle, AGENDA.get(), 0)) return false;
  RefreshPlanners();
  return true;
}

// Edits the item selected on the page in front. Deadlines are refused silently, as in StartNew and
// StartDel, while a missing selection is reported to the user.
bool TWinAgenda::StartVar() {
  if (Kind() == AgendaKind::Deadlines) return false;
  const qint64 key = SelectedKey();
  if (key == 0) {
    ShowErrorBox("Selezionare prima l'appuntamento/scadenza da variare");
    return false;
  }
  TWinAgendaItem dialog(this);
  if (!dialog.Execute(AgendaCode, AgendaTitle, AGENDA.get(), key)) return false;
  RefreshPlanners();
  return true;
}

// Returns true when the row was deleted, even if reopening the table afterwards fails. A refusal,
// a row that is gone or an error in deleting gives false, and the planners are refreshed in those
// cases too.
bool TWinAgenda::StartDel() {
  if (Kind() == AgendaKind::Deadlines) return false;
  const qint64 key = SelectedKey();
  if (key == 0) {
    ShowErrorBox("Selezionare prima l'appuntamento/scadenza da eliminare");
    return false;
  }
  bool deleted = false;
  try {
    if (!AGENDA->Active()) AGENDA->Open();
    // Locate comes first, so the user is not asked about a row that no longer exists, and the
    // table stands on the right record when Delete runs.
    if (AGENDA->Locate("KEYFIELD", key) &&
        AskConfirmation("Cancella l'appuntamento/scadenza selezionato?")) {
      AGENDA->Delete();
      deleted = true;
    }
    AGENDA->Close();
    AGENDA->Open();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
  }
  RefreshPlanners();
  return deleted;
}

bool TWinAgenda::PrintRecord() {
  EnsureCreated();
  if (!AskConfirmation("Stampa agenda corrente?")) return false;
  // An empty path, from an unset or failing PrintFile, makes PrintWeek return false and so ends in
  // the error box.
  const QString path = PrintFile ? PrintFile() : QString();
  if (!PrintWeek(path)) {
    DropUnwrittenOutputFile(path);
    ShowErrorBox("Impossibile scrivere il file " + path);
    return false;
  }
  ShowWrittenFile(path);
  return true;
}

bool TWinAgenda::PrintWeek(const QString& pdfPath) {
  if (pdfPath.isEmpty()) return false;
  // The week planner is printed even when the month page is in front.
  return PrintPlannerToPdf(*AgendaSet, AgendaTitle, pdfPath);
}

// Handles the window's shortcuts and leaves other keys to the base class. A recognised shortcut
// returns true even when its KeyState is off, so a disabled key is swallowed and not passed on.
bool TWinAgenda::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Keys of the appointment dialog belong to the dialog (Esc must not close
  // the agenda behind it).
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != window()) return false;
  if (!KeysOff && !IsModal()) {
    const bool plain = shift == Qt::NoModifier;
    if (key == Qt::Key_Insert && plain) {
      if (KeyState[keNew]) DoNew(false);
      return true;
    }
    if (key == Qt::Key_Delete && plain) {
      // With the focus in the day planner, Delete applies to the item selected there; with nothing
      // selected the key is 0 and the handler returns at once.
      if (AgendaGio->hasFocus())
        AgendaGioItemDelete(AgendaGio->SelectedKey());
      else if (KeyState[keDel])
        DoDel();
      return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shift == Qt::ControlModifier) {
      if (KeyState[keVar]) DoVar();
      return true;
    }
    // F5 prints, as the print button's hint says.
    if (key == Qt::Key_F5 && plain) {
      if (KeyState[kePrint]) DoPrint();
      return true;
    }
  }
  return TWinNormal::FormKeyDown(key, shift);
}

// ---------------------------------------------------------------- planners

void TWinAgenda::AgendaSetItemDblClick(qint64 key) {
  // The page must be in front and the item selected before DoVar, because StartVar finds its item
  // through SelectedKey, which looks at the current page.
  PageControl->setCurrentWidget(PageWeek);
  AgendaSet->SelectKey(key);
  DoVar();
}

void TWinAgenda::AgendaMeseItemDblClick(qint64 key) {
  PageControl->setCurrentWidget(PageMonth);
  AgendaMese->SelectKey(key);
  DoVar();
}

// Opens the dialog directly, since StartVar would pick up the selection of the week or month page
// instead of this key.
void TWinAgenda::AgendaGioItemDblClick(qint64 key) {
  if (key <= 0 || Kind() == AgendaKind::Deadlines) return;
  TWinAgendaItem dialog(this);
  if (dialog.Execute(AgendaCode, AgendaTitle, AGENDA.get(), key)) RefreshPlanners();
}

// Serves both the day planner's own delete request and the Delete key from FormKeyDown. The
// planners are refreshed whether or not a row was removed.
void TWinAgenda::AgendaGioItemDelete(qint64 key) {
  if (key <= 0 || Kind() == AgendaKind::Deadlines) return;
  try {
    if (!AGENDA->Active()) AGENDA->Open();
    if (AGENDA->Locate("KEYFIELD", key) &&
        AskConfirmation("Cancella l'appuntamento/scadenza selezionato?"))
      AGENDA->Delete();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
  }
  // The week planner may have the deleted item selected, and a later change or delete would then
  // start from a stale key.
  AgendaSet->ClearSelection();
  RefreshPlanners();
}

// Refreshes whatever the outcome, so after a failed write a dragged item goes back to its stored
// times instead of staying where it was dropped.
bool TWinAgenda::WriteBack(const PlannerItem& item, PlannerKind planner) {
  const bool ok = WriteItemBack(*AGENDA, item, AgendaCode, planner);
  RefreshPlanners();
  return ok;
}

void TWinAgenda::PlannerItemMoved(const PlannerItem& item, PlannerKind planner) {
  // ApplyLook already makes planners fixed when editing is off; this check also covers a direct
  // call.
  if (!LookOfAgenda(Kind()).plannerEditing) return;
  WriteBack(item, planner);
}

void TWinAgenda::ShowItemMenu(qint64 key, const QPoint& globalPos) {
  if (!LookOfAgenda(Kind()).popupMenu || key <= 0) return;
  // popup() returns at once, so the key has to outlive this call until an entry is chosen.
  menuKey_ = key;
  AgendaPopupMenuItem->popup(globalPos);
}

// Looks the item up again by key, as a refresh may have replaced the list since the menu opened.
// Null means the item is no longer in the week shown. Callers copy the item before changing it,
// because WriteBack refreshes the planner's items.
const PlannerItem* TWinAgenda::MenuItem() const {
  for (const PlannerItem& item : AgendaSet->Items())
    if (item.key == menuKey_) return &item;
  return nullptr;
}

void TWinAgenda::PopupColour() {
  const PlannerItem* found = MenuItem();
  if (!found) return;
  PlannerItem item = *found;
  const QColor chosen = ChooseColour ? ChooseColour(item.color) : QColor();
  // An invalid colour means the dialog was cancelled, so the row is left untouched.
  if (!chosen.isValid()) return;
  item.color = chosen;
  WriteBack(item, PlannerKind::Week);
}

void TWinAgenda::PopupShape(int shape) {
  const PlannerItem* found = MenuItem();
  if (!found) return;
  PlannerItem item = *found;
  // Holds the zero-based position from the menu, for example 2 for the hexagon; WriteItemBack
  // receives it in that form.
  item.shape = shape;
  WriteBack(item, PlannerKind::Week);
}

void TWinAgenda::PopupImage(int image) {
  const PlannerItem* found = MenuItem();
  if (!found) return;
  PlannerItem item = *found;
  item.image = image;
  WriteBack(item, PlannerKind::Week);
}

}  // namespace crv
