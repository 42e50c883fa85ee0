// The dashboard shown while no window is in front: company toolbar pages,
// quick buttons, the day's appointments and the recently used companies.
#include <QCalendarWidget>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "common/text_routines.h"
#include "data/agenda_of_day.h"
#include "data/data_control.h"
#include "data/lists/list_files.h"
#include "framework/window_base.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/main_layout_helpers.h"
#include "shell/mainform/session_values.h"

namespace crv {

namespace {

// Builds the dashboard and answers its clicks. BuildDashboard creates the widgets, connects each
// button to its action and registers checks through AddButtonCheck, which the menu code evaluates
// whenever it refreshes availability. RefreshLists fills the recent companies and then the agenda
// and the VAT panel, once per request made through listsNeedRefresh_. Appointment rows come from
// the query opener that BuildDashboard installs last, and they carry the hidden keys the
// appointment dialog needs. BuildDashboard must run before the other methods, since they use its
// widgets untested.
QGroupBox* Group(QWidget* parent, QBoxLayout* into, const QString& title) {
  auto* g = new QGroupBox(title, parent);
  // Constructing the layout with g as its parent makes it g's own layout; BuildDashboard reaches
  // it later through ana->layout().
  auto* l = new QHBoxLayout(g);
  l->setContentsMargins(4, 2, 4, 2);
  l->setSpacing(2);
  into->addWidget(g);
  return g;
}

// Captions arrive as UTF-8 bytes and may hold a line break, as in "Liste\nCtrl- F11". The minimum
// height of 40 is the one the PRESS_F buttons get below, so one-line and two-line buttons stand
// level in a row.
QPushButton* Quick(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
  QPushButton* b = MakeButton(parent, name, QString::fromUtf8(caption), QString::fromUtf8(hint));
  b->setMinimumHeight(40);
  MakeCompact(b);
  return b;
}

}  // namespace

// Works in a fixed order: all widgets first, then the focus loop over the finished buttons, then
// the connections and checks. The connections use the member pointers directly, so a button has to
// exist before its connection is made.
void TMainForm::BuildDashboard() {
  PANEL_CRUSCOTTO = MakePanel(PANEL_VIEW, "PANEL_CRUSCOTTO");
  auto* box = new QVBoxLayout(PANEL_CRUSCOTTO);
  box->setContentsMargins(6, 6, 6, 6);

  // Version, module and the exit button.
  QFrame* proc = MakePanel(PANEL_CRUSCOTTO, "PANEL_PROC");
  auto* procRow = new QHBoxLayout(proc);
  LAB_VERS = new QLabel(proc);
  LAB_VERS->setObjectName("LAB_VERS");
  LAB_PACCHETTO = new QLabel(QStringLiteral("<b>Contabilità</b> generale, iva e cespiti"), proc);
  LAB_PACCHETTO->setObjectName("LAB_PACCHETTO");
  LAB_PACCHETTO->setTextFormat(Qt::RichText);
  procRow->addWidget(LAB_VERS);
  procRow->addWidget(LAB_PACCHETTO);
  procRow->addStretch(1);
  QFrame* closeMain = MakePanel(proc, "PANEL_CLOSEMAIN");
  auto* closeRow = new QHBoxLayout(closeMain);
  closeRow->setContentsMargins(0, 0, 0, 0);
  BCLOSEMAIN = MakeButton(closeMain, "BCLOSEMAIN", QStringLiteral("Esci"), QStringLiteral("Chiudi il programma ed esci"));
  procRow->addWidget(closeMain);
  box->addWidget(proc);

  // The toolbar pager: current company and tax-return package.
  AdvToolBarMenu = new QTabWidget(PANEL_CRUSCOTTO);
  AdvToolBarMenu->setObjectName("AdvToolBarMenu");
  // Created without a parent: addTab hands the page to the tab widget, which owns it from then on.
  ToolBar_Ditta = new QWidget;
  ToolBar_Ditta->setObjectName("ToolBar_Ditta");
  auto* ditta = new QHBoxLayout(ToolBar_Ditta);
  QGroupBox* ana = Group(ToolBar_Ditta, ditta, QStringLiteral("Anagrafica"));
  PRESS_ANA = Quick(ana, "PRESS_ANA", "anagr.");
  PRESS_ANAELE = Quick(ana, "PRESS_ANAELE", "Ditte");
  QFrame* codDitta = MakePanel(ana, "PANEL_CODDITTA");
  // The small panel is one item in the group's row and stacks its own two buttons vertically, the
  // company code above the change button.
  ana->layout()->addWidget(codDitta);
  auto* codRow = new QVBoxLayout(codDitta);
  codRow->setContentsMargins(0, 0, 0, 0);
  BSELDITTACOD = MakeButton(codDitta, "BSELDITTACOD", QString(),
                            QStringLiteral("Selezione diretta\r\nnuova ditta per codice [Ctrl] + [F12]"));
  PRESS_SELDITTA = MakeButton(codDitta, "PRESS_SELDITTA", QStringLiteral("Cambia"),
                              QStringLiteral("Cambia la ditta corrente  .."));
  MakeCompact(PRESS_SELDITTA);
  BSELDITTACOD->setText(QStringLiteral("WWWW"));  // as wide as any company code
  MakeCompact(BSELDITTACOD);
  BSELDITTACOD->setText(QString());
  QGroupBox* reg = Group(ToolBar_Ditta, ditta, QStringLiteral("Registazioni"));
  // Entry 0 is a filler, so that captions[i] belongs to PRESS_F[i] and to function key i.
  const char* const captions[9] = {"", "acquisti", "vendite", "corrisp.", "griglia cor", "prima not",
                                   "mastrini", "reg paghe", "var mast"};
  for (int i = 1; i <= 8; ++i) {
    // For i = 1 the second line of the caption is "Ctrl-F1"; for i = 4 it is ".. F4", giving
    // "griglia cor" over ".. F4" on the button named PRESS_F4.
    const QString key = i == 1 ? QStringLiteral("Ctrl-F1") : QStringLiteral(".. F%1").arg(i);
    const QByteArray name = "PRESS_F" + QByteArray::number(i);
    PRESS_F[i] = MakeButton(reg, name.constData(), QString::fromUtf8(captions[i]) + "\n" + key, QString());
    PRESS_F[i]->setMinimumHeight(40);
    MakeCompact(PRESS_F[i]);
  }
  QGroupBox* util = Group(ToolBar_Ditta, ditta, QStringLiteral("Utility"));
  BCOPIA = Quick(util, "BCOPIA", "Copia");
  BRECUPERA = Quick(util, "BRECUPERA", "Recupera");
  // PRESS_F is indexed by function key, so this button takes slot 11, where MainKeyDown looks for
  // Ctrl+F11. Slots 9, 10 and 12 are filled further down, in the quick panel.
  PRESS_F[11] = Quick(util, "PRESS_F11", "Liste\nCtrl- F11", "Apre gestione tabelle ..");
  ditta->addStretch(1);
  AdvToolBarMenu->addTab(ToolBar_Ditta, QStringLiteral("Ditta corrente: "));

  ToolBar_Fiscali = new QWidget;
  ToolBar_Fiscali->setObjectName("ToolBar_Fiscali");
  auto* fiscali = new QHBoxLayout(ToolBar_Fiscali);
  QGroupBox* dich = Group(ToolBar_Fiscali, fiscali, QStringLiteral("Dichiarazioni e modelli"));
  // Holds the address of a member pointer, so the loop below can create each button and store it
  // in its own member.
  struct FiscalButton {
    QPushButton** button;
    const char* name;
    const char* caption;
    const char* module;
  };
  const FiscalButton fiscal[] = {
      {&BFISC_RED, "BFISC_RED", "Redditi", "RED"}, {&BFISC_BIL, "BFISC_BIL", "Bilancio", "BIL"},
      {&BFISC_ANN, "BFISC_ANN", "Iva", "IVA"},     {&BFISC_770, "BFISC_770", "770", "770"},
      {&BFISC_ICI, "BFISC_ICI", "ICI", "ICI"},     {&BFISC_F24, "BFISC_F24", "F24", "F24"},
      {&BFISC_STA, "BFISC_STA", "IntraStat", "STA"}, {&BFISC_AGR, "BFISC_AGR", "Pag agr.", "AGR"},
      {&BFISC_SET, "BFISC_SET", "Settori", "SET"}};
  for (const FiscalButton& f : fiscal) {
    *f.button = Quick(dich, f.name, f.caption);
    // The text is copied into a QString that the click handler captures by value: the table is
    // local and is gone when the first click comes.
    const QString module = QString::fromLatin1(f.module);
    connect(*f.button, &QPushButton::clicked, this, [this, module] { FiscalButtonClick(module); });
    // The check does not look at the module, so the buttons of this table become available or
    // unavailable together.
    AddButtonCheck(*f.button, [] { return bool(MainServices().LinkToFiscalProgram); });
  }
  QGroupBox* fiscUtil = Group(ToolBar_Fiscali, fiscali, QStringLiteral("Utility"));
  BDOC_FISC = Quick(fiscUtil, "BDOC_FISC", "stampe");
  fiscali->addStretch(1);
  AdvToolBarMenu->addTab(ToolBar_Fiscali, QStringLiteral("Fiscali"));
  box->addWidget(AdvToolBarMenu);

  // Quick buttons, appointments, recent companies and the VAT panel.
  auto* lower = new QHBoxLayout;
  // The stretch factor of 1 gives the spare height to this row; the two widgets above it were
  // added without one.
  box->addLayout(lower, 1);
  QFrame* rapid = MakePanel(PANEL_CRUSCOTTO, "PANEL_RAPID");
  rapid->setFrameShape(QFrame::StyledPanel);
  auto* rapidBox = new QVBoxLayout(rapid);
  BLASTDITTE = MakeButton(rapid, "BLASTDITTE", QStringLiteral("Ultime ditte  ..."), QString());
  rapidBox->addWidget(new QLabel(QStringLiteral("Funzioni rapide .."), rapid));
  PRESS_F[12] = MakeButton(rapid, "PRESS_F12", QStringLiteral("Riclass. fisc simulaz. red"), QString());
  PRESS_F[10] = MakeButton(rapid, "PRESS_F10", QStringLiteral("Riclass. Ue Bil. Basilea 2"), QString());
  PRESS_F[9] = MakeButton(rapid, "PRESS_F9", QStringLiteral("Situazione patr / econ."), QString());
  rapidBox->addWidget(new QLabel(QStringLiteral("Accesso diretto .."), rapid));
  BPIANOCONTI = MakeButton(rapid, "BPIANOCONTI", QStringLiteral("Visual. piano dei conti"), QString());
  rapidBox->addWidget(new QLabel(QStringLiteral("Multi ditta .."), rapid));
  BQUERYSTUDIO = MakeButton(rapid, "BQUERYSTUDIO", QStringLiteral("Gestioni  multi ditta .."), QString());
  BPRINTREGIVA = MakeButton(rapid, "BPRINTREGIVA", QStringLiteral("FASCICOLO REGISTRI E PROSP. IVA"), QString());
  for (QPushButton* b : {BLASTDITTE, PRESS_F[12], PRESS_F[10], PRESS_F[9], BPIANOCONTI, BQUERYSTUDIO, BPRINTREGIVA})
    MakeCompact(b);
  rapidBox->addStretch(1);
  lower->addWidget(rapid);

  QFrame* impegni = MakePanel(PANEL_CRUSCOTTO, "PANEL_IMPEGNI");
  impegni->setFrameShape(QFrame::StyledPanel);
  auto* impBox = new QVBoxLayout(impegni);
  AGENDA_TITOLO = new QLabel(impegni);
  AGENDA_TITOLO->setObjectName("AGENDA_TITOLO");
  impBox->addWidget(AGENDA_TITOLO);
  ListaAppuntamenti = new QTreeWidget(impegni);
  ListaAppuntamenti->setObjectName("ListaAppuntamenti");
  ListaAppuntamenti->setHeaderLabels({QStringLiteral("alle ore"), QStringLiteral("Oggetto"), QStringLiteral("Note")});
  ListaAppuntamenti->setRootIsDecorated(false);
  // A stretched last section would override the mode set for the notes column. With it off, the
  // hour takes the width of its contents and the other two columns share the rest.
  ListaAppuntamenti->header()->setStretchLastSection(false);
  ListaAppuntamenti->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  ListaAppuntamenti->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  ListaAppuntamenti->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  ListaAppuntamenti->setToolTip(QStringLiteral("Doppio click per visulizzare \r\no modificare l'evento selezionato .."));
  impBox->addWidget(ListaAppuntamenti, 1);
  auto* agendaButtons = new QHBoxLayout;
  impBox->addLayout(agendaButtons);
  BOPENAGENDA = new QPushButton(QStringLiteral("Apri agenda"), impegni);
  BOPENAGENDA->setObjectName("BOPENAGENDA");
  BNEWAGENDA = new QPushButton(QStringLiteral("Nuovo evento"), impegni);
  BNEWAGENDA->setObjectName("BNEWAGENDA");
  BPRINTAGENDA = new QPushButton(QStringLiteral("Stampa"), impegni);
  BPRINTAGENDA->setObjectName("BPRINTAGENDA");
  BPRINTAGENDA->setToolTip(QStringLiteral("Stampa lista impegni"));
  for (QPushButton* b : {BOPENAGENDA, BNEWAGENDA, BPRINTAGENDA}) agendaButtons->addWidget(b);
  CalendarioAppuntamenti = new QCalendarWidget(impegni);
  CalendarioAppuntamenti->setObjectName("CalendarioAppuntamenti");
  CalendarioAppuntamenti->setMaximumHeight(190);
  // Keys typed ahead that reach the main window must not turn the agenda's
  // calendar into a date editor (digits would land it on any year, even
  // before Christ); the months are paged with the keys and the mouse.
  CalendarioAppuntamenti->setDateEditEnabled(false);
  CalendarioAppuntamenti->setDateRange(QDate(1900, 1, 1), QDate(2999, 12, 31));
  impBox->addWidget(CalendarioAppuntamenti);
  lower->addWidget(impegni, 2);

  auto* right = new QVBoxLayout;
  ListaUltimeDitte = new QTreeWidget(PANEL_CRUSCOTTO);
  ListaUltimeDitte->setObjectName("ListaUltimeDitte");
  ListaUltimeDitte->setColumnCount(3);
  ListaUltimeDitte->setHeaderLabels({QStringLiteral(": ultime ditte selezionate"), QString(), QString()});
  ListaUltimeDitte->setRootIsDecorated(false);
  // The name takes what the code and the date leave.
  ListaUltimeDitte->header()->setStretchLastSection(false);
  ListaUltimeDitte->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  ListaUltimeDitte->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  ListaUltimeDitte->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  ListaUltimeDitte->setToolTip(QStringLiteral("Doppio click con il mouse\r\nper selezionare la nuova ditta"));
  right->addWidget(ListaUltimeDitte, 1);
  QFrame* vat = MakePanel(PANEL_CRUSCOTTO, "PANEL_IVA");
  vat->setFrameShape(QFrame::StyledPanel);
  // Called before the focus loop below, so that push buttons made inside the VAT panel join the
  // Tab chain as well.
  BuildVatPanel(vat);
  right->addWidget(vat);
  lower->addLayout(right, 2);
  // Tab reaches every button of the dashboard and Return or Space presses
  // it: an operator works the dashboard without the mouse. (The window
  // toolbar's buttons stay out of the Tab chain: they act on the window in
  // front and must not take its keyboard.)
  for (QPushButton* b : PANEL_CRUSCOTTO->findChildren<QPushButton*>()) {
    // The search goes down through all levels, tab pages included, but finds just the buttons that
    // exist by now. A button created after this loop would have to set its own policy.
    b->setFocusPolicy(Qt::StrongFocus);
    // A push button answers Return only as a default or auto-default button, and outside a dialog
    // auto-default is off until it is set.
    b->setAutoDefault(true);
  }

  // Actions.
  connect(BCLOSEMAIN, &QPushButton::clicked, this, [this] { RunWindowCommand(16); });
  // Indexed by function key like PRESS_F. The zeros at 6 and 8 mark keys that run a consultation
  // and are connected further down; the loop leaves them out. Key 7, for example, runs procedure
  // 307.
  const int registrations[9] = {0, 302, 303, 304, 305, 306, 0, 307, 0};
  for (int i : {1, 2, 3, 4, 5, 7}) {
    // Taken out of the array by value, because the lambdas outlive this method and its local
    // table.
    const int n = registrations[i];
    connect(PRESS_F[i], &QPushButton::clicked, this, [this, n] { RunProcedure(n); });
    AddButtonCheck(PRESS_F[i], [n] { return ProcedureAvailable(n); });
  }
  // Connects a button to a consultation and gives it a check that the consultation exists.
  // PRESS_F[6], for instance, runs "MASTRINI" with tag 1 and stays disabled while ConsultationOf
  // finds nothing under that code. Everything captured is a copy, as the clicks come long after
  // this method has returned.
  auto consultationButton = [this](QPushButton* b, const QString& code, int tag) {
    connect(b, &QPushButton::clicked, this, [this, b, code, tag] {
      RunQuickButton(b, [this, code, tag] { RunConsultation(code, tag); });
    });
    AddButtonCheck(b, [code] { return bool(ConsultationOf(code)); });
  };
  consultationButton(PRESS_F[6], QStringLiteral("MASTRINI"), 1);
  consultationButton(PRESS_F[10], QStringLiteral("BILUEE"), 0);
  consultationButton(PRESS_F[12], QStringLiteral("RICAFISC"), 0);
  consultationButton(BPIANOCONTI, QStringLiteral("PIANOCONTI"), 0);
  connect(PRESS_F[8], &QPushButton::clicked, this, [this] {
    // The test is needed although the dashboard is disabled behind a window: MainKeyDown looks at
    // the button's own state alone, so Ctrl+F8 still arrives here.
    if (current_) {
      ShowErrorBox(QStringLiteral("Occorre chiudere prima la finestra corrente"));
      return;
    }
    // The same consultation as PRESS_F[6], told apart by the tag: -99 here, 1 there.
    RunQuickButton(PRESS_F[8], [this] { RunConsultation(QStringLiteral("MASTRINI"), -99); });
  });
  AddButtonCheck(PRESS_F[8], [] { return bool(ConsultationOf(QStringLiteral("MASTRINI"))); });
  // The counterpart of consultationButton for numbered procedures. Unlike the registration buttons
  // above, these go through RunQuickButton and are disabled for as long as their procedure runs.
  auto procedureButton = [this](QPushButton* b, int n) {
    connect(b, &QPushButton::clicked, this, [this, b, n] { RunQuickButton(b, [this, n] { RunProcedure(n); }); });
    AddButtonCheck(b, [n] { return ProcedureAvailable(n); });
  };
  procedureButton(PRESS_F[9], 608);
  procedureButton(PRESS_ANA, 209);
  procedureButton(BQUERYSTUDIO, 671);
  procedureButton(BPRINTREGIVA, 614);
  procedureButton(BOPENAGENDA, 211);
  connect(PRESS_F[11], &QPushButton::clicked, this, [this] { RunQuickButton(PRESS_F[11], [this] { ListsClick(); }); });
  // Needs the list service and also a list file to open; an empty answer from ChooseListFile keeps
  // the button disabled.
  AddButtonCheck(PRESS_F[11], [] {
    return bool(MainServices().OpenDockedList) && !ChooseListFile(ListsFileName()).isEmpty();
  });
  connect(PRESS_ANAELE, &QPushButton::clicked, this,
          [this] { RunQuickButton(PRESS_ANAELE, [this] { RegistryClick(); }); });
  AddButtonCheck(PRESS_ANAELE, [] { return bool(MainServices().SelectRegistrySubject) && bool(MainServices().CompanyRegistryDialog); });
  connect(PRESS_SELDITTA, &QPushButton::clicked, this, [this] { CompanyChoiceClick(); });
  connect(BSELDITTACOD, &QPushButton::clicked, this, [this] { CompanyByCode(); });
  AddButtonCheck(BSELDITTACOD, [] { return bool(MainServices().OpenCompany) && bool(MainServices().CompanyCodeDialog); });
  // The same pair of services that CommandAvailable asks for mnuSelDitta, so the button and the
  // menu item agree.
  AddButtonCheck(PRESS_SELDITTA, [] { return bool(MainServices().OpenCompany) && bool(MainServices().OpenDockedList); });
  connect(BCOPIA, &QPushButton::clicked, this, [this] { ExportCompanyClick(); });
  connect(BRECUPERA, &QPushButton::clicked, this, [this] { ImportCompanyClick(); });
  AddButtonCheck(BCOPIA, [] { return bool(MainServices().ExportDitta); });
  AddButtonCheck(BRECUPERA, [] { return bool(MainServices().ImportDitta); });
  connect(BDOC_FISC, &QPushButton::clicked, this, [this] { PrintedReturnsClick(); });
  AddButtonCheck(BDOC_FISC, [] { return bool(MainServices().FindFiscalCompany) && bool(MainServices().ConsultaStampe); });
  connect(BNEWAGENDA, &QPushButton::clicked, this, [this] { NewAppointmentClick(); });
  AddButtonCheck(BNEWAGENDA, [] { return bool(MainServices().AgendaItemDialog); });
  connect(BPRINTAGENDA, &QPushButton::clicked, this, [] {
    if (MainServices().PrintAgenda) MainServices().PrintAgenda();
  });
  AddButtonCheck(BPRINTAGENDA, [] { return bool(MainServices().PrintAgenda); });
  // A row is opened by a double click or, at the keyboard, by Return.
  connect(ListaAppuntamenti, &QTreeWidget::itemActivated, this, [this] { AppointmentDoubleClick(); });
  connect(CalendarioAppuntamenti, &QCalendarWidget::clicked, this, [this] { RefreshAgenda(); });
  connect(ListaUltimeDitte, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    const int row = ListaUltimeDitte->indexOfTopLevelItem(item);
    // Row 0 is the first company of the list and the blank row under it has no code; neither
    // starts a change. With three companies the rows are 0, the blank 1, 2 and 3, and just 2 and 3
    // get past this test. An item that is not at the top level gives -1 and is refused too.
    if (row <= 0 || item->text(1).isEmpty()) return;
    // The name comes from the user data because the text of column 0 is indented with spaces on
    // these rows.
    if (AskConfirmation(QStringLiteral("Cambia ditta corrente in\r") + item->data(0, Qt::UserRole).toString()))
      RecentCompanyChosen(item->text(1));
  });
  auto* rapidMenu = new QMenu(this);
  rapidMenu->setObjectName("AdvRapid");
  // Needs no handler, since choosing an entry closes the menu anyway.
  rapidMenu->addAction(QStringLiteral("Chiudi"));
  QMenu* recent = rapidMenu->addMenu(QStringLiteral("Ultime ditte selezionate"));
  recent->setObjectName("AdvRapidRecent");
  // Filled before the menu shows: a submenu without rows stays disabled.
  connect(rapidMenu, &QMenu::aboutToShow, this, [this, recent] {
    // The rows are rebuilt on each showing; without clearing, the entries of the last showing
    // would stay above the new ones.
    recent->clear();
    for (int i = 0; i < ListaUltimeDitte->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = ListaUltimeDitte->topLevelItem(i);
      if (i == 0 || item->text(1).isEmpty()) continue;
      const QString code = item->text(1);
      // The code is copied into the handler rather than the row, because RefreshLists deletes the
      // rows when it reloads. This way into RecentCompanyChosen asks no confirmation here, unlike
      // the activated row above.
      recent->addAction(NameAsCaption(item->data(0, Qt::UserRole).toString()), this, [this, code] { RecentCompanyChosen(code); });
    }
    // The state has to be set in both directions: a submenu disabled on an empty showing must come
    // back once there are companies.
    recent->menuAction()->setEnabled(!recent->isEmpty());
  });
  connect(BLASTDITTE, &QPushButton::clicked, this, [this, rapid, rapidMenu] {
    // The point lies at the right edge of the panel, level with the button. The button's y is
    // relative to the panel, so the panel does the mapping to the screen.
    rapidMenu->popup(rapid->mapToGlobal(QPoint(rapid->width(), BLASTDITTE->y())));
  });

  // Turns a day's agenda query into rows of the appointment list. The opener holds this window's
  // pointer and is called long after BuildDashboard, whenever a day's agenda is asked for.
  InstallAgendaQueryOpener([this](const AgendaOfDayQuery& query) {
    QList<QVariantList> rows;
    QStringList columns;
    // A failure returns before the list is cleared, so the rows shown earlier stay.
    if (!DataControl || !DataControl->DBAGENDA.Select(query.sql, query.params, &rows, &columns)) return false;
    // A column the result lacks gives index -1, and every read below tests for it. The cell is
    // then left blank, and a missing key becomes 0, which AppointmentDoubleClick treats as no
    // existing appointment.
    const int start = columns.indexOf("STARTTIME"), subject = columns.indexOf("SUBJECT"),
              notes = columns.indexOf("NOTES"), key = columns.indexOf("KEYFIELD"), agenda = columns.indexOf("AGENDA");
    ListaAppuntamenti->clear();
    for (const QVariantList& row : rows) {
      auto* item = new QTreeWidgetItem(ListaAppuntamenti);
      // A start that cannot be read as a date and time gives a blank hour; one at half past nine
      // shows "09:30".
      const QDateTime at = start >= 0 ? row[start].toDateTime() : QDateTime();
      item->setText(0, at.isValid() ? at.toString(QStringLiteral("hh:mm")) : QString());
      item->setText(1, subject >= 0 ? row[subject].toString() : QString());
      item->setText(2, notes >= 0 ? row[notes].toString() : QString());
      // The key and the agenda travel as hidden data on columns 0 and 1, where
      // AppointmentDoubleClick reads them back.
      item->setData(0, Qt::UserRole, key >= 0 ? row[key] : QVariant(0));
      item->setData(1, Qt::UserRole, agenda >= 0 ? row[agenda] : QVariant());
    }
    return true;
  });
}

// Keeps one check for each button, and a second call for the same button replaces the first.
// RefreshMenuAvailability visits just the buttons registered here, so one without a check, such as
// BLASTDITTE, is left alone by it.
void TMainForm::AddButtonCheck(QPushButton* button, std::function<bool()> available) {
  buttonProcedures_.insert(button, std::move(available));
}

// Keeps a button disabled while its action runs, so it cannot be started a second time meanwhile.
// That holds for the shortcuts too, as MainKeyDown skips a button that is itself disabled.
void TMainForm::RunQuickButton(QPushButton* button, const std::function<void()>& action) {
  // The action may run for long and the button may be destroyed before it returns; the guarded
  // pointer then reads null and nothing more is touched.
  const QPointer<QPushButton> b = button;
  const bool was = button->isEnabled();
  // Disabling the button moves the keyboard on; it comes back when the
  // dashboard is still in front, so the next Return presses it again.
  const bool focused = button->hasFocus();
  button->setEnabled(false);
  action();
  if (!b) return;
  // Restores the state found at the start instead of enabling outright.
  b->setEnabled(was);
  if (focused && was && b->isVisible()) b->setFocus(Qt::OtherFocusReason);
}

// Reloads when asked and does nothing otherwise. FirstShow sets both flags, so a call made before
// the first opening is over has no effect, and the request is withdrawn at the end.
void TMainForm::RefreshLists() {
  if (!shown_ || !listsNeedRefresh_) return;
  ListaUltimeDitte->clear();
  const QList<RecentCompany> recent =
      MainServices().RecentCompanies ? MainServices().RecentCompanies() : QList<RecentCompany>();
  int shown = 0;
  for (const RecentCompany& c : recent) {
    // Counts companies, not rows: the blank row added after the first does not use up the limit.
    if (shown == kRecentCompanyRows) break;
    auto* item = new QTreeWidgetItem(ListaUltimeDitte);
    item->setText(0, shown == 0 ? c.name : QStringLiteral("   ") + c.name);  // the others indented
    // The plain name is kept beside the displayed one, for the confirmation text and the quick
    // menu.
    item->setData(0, Qt::UserRole, c.name);
    item->setText(1, c.code);
    item->setText(2, QStringLiteral(" ") + QLocale().toString(c.accessed, QLocale::ShortFormat));
    if (shown == 0) {
      QFont bold = item->font(0);
      bold.setBold(true);
      item->setFont(0, bold);
      // Its empty code column is what the activation handler and the quick menu test to pass over
      // it.
      new QTreeWidgetItem(ListaUltimeDitte);  // the splitter row
    }
    ++shown;
  }
  ListaUltimeDitte->clearSelection();
  if (ListaUltimeDitte->topLevelItemCount() > 0) ListaUltimeDitte->setCurrentItem(ListaUltimeDitte->topLevelItem(0));
  RefreshAgenda();
  RefreshVatPanel();
  CalendarioAppuntamenti->setFocus();
  listsNeedRefresh_ = false;
}

// Shows the day selected in the calendar, or today when the selection is not valid. If today is
// Friday 14 March, the title reads " » Impegni di oggi venerdì 14 marzo"; selecting the 15th gives
// "domani" and the 13th "ieri".
void TMainForm::RefreshAgenda() {
  QDate day = CalendarioAppuntamenti->selectedDate();
  if (!day.isValid()) day = Today();
  // The Italian locale is named outright, so the day and month match the fixed Italian words
  // whatever the system's language.
  const QString text = QLocale(QLocale::Italian, QLocale::Italy).toString(day, QStringLiteral("dddd dd MMMM"));
  // When the agenda cannot be opened the title is left alone and goes on naming the day whose rows
  // are still listed.
  if (!OpenAgendaOfDay(day)) return;
  const QDate today = Today();
  QString title;
  if (day == today)
    title = QStringLiteral(" » Impegni di oggi ");
  else if (day == today.addDays(1))
    title = QStringLiteral(" » Impegni di domani ");
  else if (day == today.addDays(-1))
    title = QStringLiteral(" » Impegni di ieri ");
  else
    title = QStringLiteral(" » Impegni di ");
  AGENDA_TITOLO->setText(title + text);
}

void TMainForm::NewAppointmentClick() {
  if (!MainServices().AgendaItemDialog) return;
  // Key 0 stands for an appointment that does not exist yet. The agenda is read again just when
  // the dialog reports true.
  if (MainServices().AgendaItemDialog(OperatorCode, 0, QStringLiteral("Agenda di ") + SessionOperatorName())) RefreshAgenda();
}

// Opens the selected appointment, or a new one in the operator's own agenda when no row is
// selected or the row has key 0.
void TMainForm::AppointmentDoubleClick() {
  if (!MainServices().AgendaItemDialog) return;
  QTreeWidgetItem* item = ListaAppuntamenti->currentItem();
  const int key = item ? item->data(0, Qt::UserRole).toInt() : 0;
  QString agenda = item ? item->data(1, Qt::UserRole).toString() : QString();
  if (key == 0) agenda = OperatorCode;
  // A row with key 57 and agenda "0000" opens under "Agenda condivisa"; another agenda code gets
  // the personal title with the operator's name.
  const QString title = agenda == QLatin1String("0000") ? QStringLiteral("Agenda condivisa")
                                                        : QStringLiteral("Agenda personale di ") + SessionOperatorName();
  if (MainServices().AgendaItemDialog(agenda, key, title)) RefreshAgenda();
}

}  // namespace crv
