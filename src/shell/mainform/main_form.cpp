/*
 * Builds the main window's fixed frame: from top to bottom the title line, the window toolbar, the
 * view area and the company status bar, all created in code. The constructor runs the builders
 * first and InitMainForm last, because that step writes into widgets the builders must already
 * have made. Toolbar clicks are turned into command numbers, or into a menu of the hosted window,
 * and passed on to methods defined elsewhere in the class. Title and status texts are then changed
 * through small setters, which read the session values and HistoryConsultation anew at each call.
 */
#include "shell/mainform/main_form.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/folders.h"
#include "common/formats.h"
#include "common/program_identity.h"
#include "common/text_routines.h"
#include "framework/window_base.h"
#include "framework/window_run_values.h"
#include "platform/codepage.h"
#include "framework/colour.h"
#include "platform/paths.h"
#include "data/versione.h"
#include "shell/mainform/main_layout_helpers.h"
#include "shell/mainform/session_values.h"

namespace crv {

namespace {

// Both title colours go through ColorFromBgr. Handed straight to QColor as a number, they would be
// read in RGB order, with red and blue exchanged.
constexpr int kTitleColour = 10654342;
constexpr int kHistoryTitleColour = 8957611;
const char* const kMainMenuTitle = "Menù principale ...";

}  // namespace

// The widget pointers of the class mostly have no initial value, so a builder must run before
// anything touches its widgets. InitMainForm uses LAB_VERS, AdvToolBarMenu, BSELDITTACOD and
// mnuUPDATE, which none of the title, toolbar and status bar builders sets; keep it after
// BuildDashboard and BuildMenus.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  setWindowTitle(QStringLiteral("Zembr Alo: contabilità ") + QLatin1String(ProgramYear));
  auto* central = new QWidget(this);
  central->setObjectName("MainClient");
  auto* box = new QVBoxLayout(central);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  BuildTitle(central);
  BuildToolbar(central);
  PANEL_FORM = MakePanel(central, "PANEL_FORM");
  auto* form = new QVBoxLayout(PANEL_FORM);
  form->setContentsMargins(0, 0, 0, 0);
  PANEL_VIEW = MakePanel(PANEL_FORM, "PANEL_VIEW");
  auto* view = new QGridLayout(PANEL_VIEW);
  view->setContentsMargins(0, 0, 0, 0);
  form->addWidget(PANEL_VIEW);
  BuildStatusBar(central);
  box->addWidget(PANEL_TITLE);
  box->addWidget(PANEL_MENU);
  // The only row with a stretch factor: extra height goes to the view area, while title, toolbar
  // and status bar keep theirs.
  box->addWidget(PANEL_FORM, 1);
  box->addWidget(PANEL_STATUSDITTA);
  setCentralWidget(central);
  BuildDashboard();
  view->addWidget(PANEL_CRUSCOTTO, 0, 0);
  BuildMenus();
  resize(1180, 820);
  InitMainForm();
  // Installed on the application, so eventFilter sees the events of every widget, dialogs
  // included. It comes last so that no event reaches the filter while the window is half built.
  qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
  // Done first: deleting windows sends events, and these must not enter eventFilter while the
  // object is being torn down.
  qApp->removeEventFilter(this);
  // Hosted windows are children of PANEL_VIEW and go with it; a secondary
  // window detached for a request is owned here.
  if (secondary_ && !secondary_->parent()) delete secondary_;
}

void TMainForm::BuildTitle(QWidget* parent) {
  PANEL_TITLE = MakePanel(parent, "PANEL_TITLE");
  // A child widget paints its palette's Window colour only with this on; ApplyTitleColour depends
  // on it to make its colour visible.
  PANEL_TITLE->setAutoFillBackground(true);
  PANEL_TITLE->setFixedHeight(30);
  auto* row = new QHBoxLayout(PANEL_TITLE);
  row->setContentsMargins(8, 2, 8, 2);
  Titolo_testo = new QLabel(PANEL_TITLE);
  Titolo_testo->setObjectName("Titolo_testo");
  QFont bold = Titolo_testo->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  Titolo_testo->setFont(bold);
  // The title takes the spare width, which keeps the status word and the history year at the right
  // edge.
  row->addWidget(Titolo_testo, 1);
  PANEL_STATUS = MakePanel(PANEL_TITLE, "PANEL_STATUS");
  auto* status = new QHBoxLayout(PANEL_STATUS);
  status->setContentsMargins(4, 0, 4, 0);
  Status_testo = new QLabel(PANEL_STATUS);
  Status_testo->setObjectName("Status_testo");
  Status_testo->setFont(bold);
  status->addWidget(Status_testo);
  row->addWidget(PANEL_STATUS);
  PANEL_STORICO = MakePanel(PANEL_TITLE, "PANEL_STORICO");
  auto* history = new QHBoxLayout(PANEL_STORICO);
  history->setContentsMargins(4, 0, 4, 0);
  auto* storico = new QLabel(QStringLiteral("Storico"), PANEL_STORICO);
  LAB_STORICO = new QLabel(PANEL_STORICO);
  LAB_STORICO->setObjectName("LAB_STORICO");
  LAB_STORICO->setFont(bold);
  history->addWidget(storico);
  history->addWidget(LAB_STORICO);
  row->addWidget(PANEL_STORICO);
  // White text is set label by label, since the strip's background is changed later through the
  // panel's own palette. The caption "Storico" has no member, so this is the one place where it
  // can be reached.
  for (QLabel* l : {Titolo_testo, Status_testo, LAB_STORICO, storico}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
  }
  PANEL_STATUS->hide();
  PANEL_STORICO->hide();
  // Hidden only for a moment: SetTitleText shows the strip again, and InitMainForm already calls
  // it.
  PANEL_TITLE->hide();
}

void TMainForm::BuildToolbar(QWidget* parent) {
  PANEL_MENU = MakePanel(parent, "PANEL_MENU");
  auto* row = new QHBoxLayout(PANEL_MENU);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(6);
  // Each call appends a framed group to the row, so the order of the calls below is the order on
  // screen from left to right.
  auto group = [&](const char* name) {
    QFrame* f = MakePanel(PANEL_MENU, name);
    f->setFrameShape(QFrame::StyledPanel);
    auto* l = new QHBoxLayout(f);
    l->setContentsMargins(2, 1, 2, 1);
    l->setSpacing(1);
    row->addWidget(f);
    return f;
  };
  PANEL_CURSOR = group("PANEL_CURSOR");
  BFIND = MakeToolButton(PANEL_CURSOR, "BFIND", "Cerca", "Ricerca [F3]");
  BFINDMNU = MakeDropButton(PANEL_CURSOR, "BFINDMNU");
  BFIRST = MakeToolButton(PANEL_CURSOR, "BFIRST", "|<", "Primo record");
  BPRIOR = MakeToolButton(PANEL_CURSOR, "BPRIOR", "<", "Record precedente");
  BNEXT = MakeToolButton(PANEL_CURSOR, "BNEXT", ">", "Record seguente");
  BLAST = MakeToolButton(PANEL_CURSOR, "BLAST", ">|", "Ultimo record");
  BREFRESH = MakeToolButton(PANEL_CURSOR, "BREFRESH", "Rileggi", "Rileggi dati record  [Alt-L]");
  BINFO = MakeToolButton(PANEL_CURSOR, "BINFO", "Info", "Informazioni ultima modifica");
  PANEL_EDIT = group("PANEL_EDIT");
  BNEW = MakeToolButton(PANEL_EDIT, "BNEW", "Nuovo", "Aggiungi [INS]");
  BNEWMNU = MakeDropButton(PANEL_EDIT, "BNEWMNU");
  BVAR = MakeToolButton(PANEL_EDIT, "BVAR", "Varia", "Varia [Ctrl-Invio]");
  BDEL = MakeToolButton(PANEL_EDIT, "BDEL", "Elimina", "Elimina [DEL]");
  BUNDO = MakeToolButton(PANEL_EDIT, "BUNDO", "Annulla", "Annulla modifiche [Ctrl-Z]");
  BUNDO->hide();
  PANEL_MODE = group("PANEL_MODE");
  BFORM = MakeToolButton(PANEL_MODE, "BFORM", "Collegati",
                         "Visualizza elenco elementi \r\ncollegati con questo record ... [F9]");
  BVIEW = MakeToolButton(PANEL_MODE, "BVIEW", "Elenco", "Visualizza \r\nin modalità elenco [F6]");
  BVIEWMNU = MakeDropButton(PANEL_MODE, "BVIEWMNU");
  BPRINT = MakeToolButton(PANEL_MODE, "BPRINT", "Stampa", "Stampa [F5]");
  BPRINTMNU = MakeDropButton(PANEL_MODE, "BPRINTMNU");
  PANEL_AUX = group("PANEL_AUX");
  BAUX1 = MakeToolButton(PANEL_AUX, "BAUX1", "Guida", "Guida");
  BAUX2 = MakeToolButton(PANEL_AUX, "BAUX2", "Filtro", "Attiva / disattiva filtro \r\n[Alt] - [F5]");
  BAUX2MNU = MakeDropButton(PANEL_AUX, "BAUX2MNU");
  BAUX3 = MakeToolButton(PANEL_AUX, "BAUX3", "Consulta", "Consultazioni");
  BAUX3MNU = MakeDropButton(PANEL_AUX, "BAUX3MNU");
  BAUX4 = MakeToolButton(PANEL_AUX, "BAUX4", "Funzioni", "Funzioni");
  BAUX4MNU = MakeDropButton(PANEL_AUX, "BAUX4MNU");
  BAUX5 = MakeToolButton(PANEL_AUX, "BAUX5", "Extra 4", "");
  BAUX6 = MakeToolButton(PANEL_AUX, "BAUX6", "Extra 5", "");
  BAUX7 = MakeToolButton(PANEL_AUX, "BAUX7", "Extra 6", "");
  // Pushes the confirm and exit group, added after it, to the right edge.
  row->addStretch(1);
  PANEL_OK = group("PANEL_OK");
  BOK = MakeToolButton(PANEL_OK, "BOK", "ok", "Conferma [F2]");
  BCANCEL = MakeToolButton(PANEL_OK, "BCANCEL", "Esci", "Esci [ESC]");

  // Codes 1, 6, 7 and 8 are left out on purpose: their buttons are connected below through
  // ToolbarButtonClick, which also receives the button. Adding them here too would run two
  // handlers for one click.
  const QList<QPair<QPushButton*, int>> commands = {
      {BVAR, 2},      {BDEL, 3},   {BUNDO, 4},  {BFORM, 5},  {BFIRST, 9},  {BPRIOR, 10},
      {BNEXT, 11},    {BLAST, 12}, {BREFRESH, 13}, {BINFO, 14}, {BOK, 15},  {BCANCEL, 16},
      {BAUX1, 51},    {BAUX2, 52}, {BAUX3, 53}, {BAUX4, 54}, {BAUX5, 55}, {BAUX6, 56},
      {BAUX7, 57}};
  for (const auto& [button, code] : commands) {
    // A plain copy, because a lambda cannot portably capture a structured binding before C++20. It
    // is captured by value and so outlives the loop.
    const int c = code;
    connect(button, &QPushButton::clicked, this, [this, c] { RunWindowCommand(c); });
  }
  connect(BNEW, &QPushButton::clicked, this, [this] { ToolbarButtonClick(BNEW, 1); });
  connect(BVIEW, &QPushButton::clicked, this, [this] { ToolbarButtonClick(BVIEW, 6); });
  connect(BPRINT, &QPushButton::clicked, this, [this] { ToolbarButtonClick(BPRINT, 7); });
  connect(BFIND, &QPushButton::clicked, this, [this] { ToolbarButtonClick(BFIND, 8); });
  // The drop buttons pass a pointer to a TBaseform member, not a menu: no window is hosted yet at
  // this point, so the actual menu can only be looked up at the click.
  connect(BNEWMNU, &QPushButton::clicked, this, [this] { PopupMenuOf(&TBaseform::NEWmnu, BNEW); });
  connect(BVIEWMNU, &QPushButton::clicked, this, [this] { PopupMenuOf(&TBaseform::VIEWMNU, BVIEW); });
  connect(BPRINTMNU, &QPushButton::clicked, this, [this] { PopupMenuOf(&TBaseform::PRINTMNU, BPRINT); });
  connect(BFINDMNU, &QPushButton::clicked, this, [this] { PopupMenuOf(&TBaseform::FINDMNU, BFIND); });
  connect(BAUX2MNU, &QPushButton::clicked, this, [this] { PopupMenuOf(&TBaseform::AUX2MNU, BAUX2); });
  connect(BAUX3MNU, &QPushButton::clicked, this, [this] { PopupMenuOf(&TBaseform::AUX3MNU, BAUX3); });
  connect(BAUX4MNU, &QPushButton::clicked, this, [this] { PopupMenuOf(&TBaseform::AUX4MNU, BAUX4); });
}

void TMainForm::BuildStatusBar(QWidget* parent) {
  PANEL_STATUSDITTA = MakePanel(parent, "PANEL_STATUSDITTA");
  PANEL_STATUSDITTA->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(PANEL_STATUSDITTA);
  row->setContentsMargins(2, 1, 2, 1);
  // The stretch values share out the width. With PANEL_WEB hidden they add up to 4+1+2+2+1 = 10,
  // so the company name gets about four tenths, as far as the labels' minimum sizes allow.
  auto panel = [&](const char* name, const char* hint, int stretch) {
    auto* l = new QLabel(PANEL_STATUSDITTA);
    l->setObjectName(name);
    l->setToolTip(QString::fromUtf8(hint));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    row->addWidget(l, stretch);
    return l;
  };
  PANEL_DITTA = panel("PANEL_DITTA", "Ditta corrente", 4);
  PANEL_ANNO = panel("PANEL_ANNO", "Esercizio fiscale", 1);
  PANEL_USER = panel("PANEL_USER", "Nome utente", 2);
  PANEL_DATA = panel("PANEL_DATA", "Data odierna", 2);
  PANEL_COD = panel("PANEL_COD", "Codice ditta", 1);
  PANEL_WEB = panel("PANEL_WEB", "", 1);
  // Takes no room until ShowStatusBarNotice is given a text.
  PANEL_WEB->hide();
}

void TMainForm::InitMainForm() {
  SetItalianFormats();
  RefreshStatusPanels();
  // No window is in front yet, so the toolbar starts in its state for none.
  UpdateToolbar(nullptr);
  SetTitleText(QString());
  PANEL_STATUS->hide();
  // Stays in use when the program folder is unset, the file is absent or unreadable, or all its
  // lines are blank.
  QString version = QStringLiteral("1.0");
  const QString inf = ResolvePath(QDir(ProgramFolder).filePath(QStringLiteral("Vers") + QLatin1String(ProgramYear) + QStringLiteral(".inf")));
  QString text;
  // The folder is tested because a QDir made from an empty string means the current directory, and
  // a file of the same name there would be taken.
  if (!ProgramFolder.isEmpty() && QFileInfo(inf).isFile() && ReadTextFile(inf, text)) {
    // The first line that is not blank wins. Trimming also drops the carriage return left by
    // splitting at the line feed: "\r\n 3.2\r\n" gives "3.2".
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      if (!line.trimmed().isEmpty()) {
        version = line.trimmed();
        break;
      }
    }
  }
  SetSessionVersionText(version);
  LAB_VERS->setText(QStringLiteral("Vers. ") + version);
  LoadUserMenu();
  // Without an online.txt the menu has nothing to offer.
  mnuUPDATE->menuAction()->setEnabled(!mnuUPDATE->isEmpty());
}

// An empty text means the main menu's title, not a blank line. The colour is chosen again at each
// call, so a change of HistoryConsultation shows with the next title.
void TMainForm::SetTitleText(const QString& text) {
  PANEL_TITLE->show();
  ApplyTitleColour();
  Titolo_testo->setText(text.isEmpty() ? QString::fromUtf8(kMainMenuTitle) : text);
}

void TMainForm::ApplyTitleColour() {
  QPalette p = PANEL_TITLE->palette();
  // Colour and history panel must change together; the year is written before the panel appears,
  // so an old one is never shown.
  if (HistoryConsultation) {
    p.setColor(QPalette::Window, ColorFromBgr(kHistoryTitleColour));
    LAB_STORICO->setText(SessionYearText());
    PANEL_STORICO->show();
  } else {
    p.setColor(QPalette::Window, ColorFromBgr(kTitleColour));
    PANEL_STORICO->hide();
  }
  PANEL_TITLE->setPalette(p);
}

QString TMainForm::TitleText() const { return Titolo_testo->text(); }

// An empty text hides the panel and leaves the old word in the label. The lists are refreshed in
// both cases, so a call costs more than a change of text.
void TMainForm::SetStatusText(const QString& text) {
  if (!text.isEmpty()) {
    Status_testo->setText(text);
    PANEL_STATUS->show();
  } else {
    PANEL_STATUS->hide();
  }
  RefreshLists();
}

void TMainForm::ShowStatusBarNotice(const QString& text) {
  PANEL_WEB->setText(text);
  // The whole notice is repeated as a tooltip, since the panel is narrow and may cut it.
  PANEL_WEB->setToolTip(text);
  PANEL_WEB->setVisible(!text.isEmpty());
}

// Nothing here is kept up to date by itself: code that changes the company, the year or the
// operator has to call this again, as ChangeFiscalYearClick does.
void TMainForm::RefreshStatusPanels() {
  const QString name = SessionCompanyName();
  PANEL_COD->setText(SessionCompanyCode());
  PANEL_DITTA->setText(QStringLiteral(" ") + name + QStringLiteral(" Rel. ") + RecVersioneDitta.REL);
  PANEL_ANNO->setText(SessionYearText());
  // The locale is named outright, so the day and month are Italian whatever the system uses: 5
  // March 2024 reads "mar 05 mar 2024".
  PANEL_DATA->setText(QLocale(QLocale::Italian, QLocale::Italy).toString(Today(), QStringLiteral("ddd dd MMM yyyy")));
  PANEL_USER->setText(SessionOperatorName());
  // Tab and button texts treat & as a shortcut mark, which the plain labels above do not; hence
  // NameAsCaption here and in the next line.
  AdvToolBarMenu->setTabText(0, QStringLiteral("Ditta corrente: ") + NameAsCaption(name));
  BSELDITTACOD->setText(NameAsCaption(SessionCompanyCode()));
}

}  // namespace crv
