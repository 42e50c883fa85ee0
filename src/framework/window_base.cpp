/*
 * Builds the common frame of the program's forms and turns keys, panel buttons and toolbar codes
 * into record commands. An event filter on the application passes key presses aimed at the window
 * to FormKeyDown, which chooses by the status held in Config and by the KeyState flags; panel
 * buttons mostly post the matching key, so both take one path. The Do methods apply the window's
 * limits and then call the operation itself. Closing goes through closeEvent, which asks
 * FormCloseQuery and then runs FormClose. EnsureCreated has to run before first use; showEvent,
 * PrepareForm and ShowModal see to it.
 */
#include "framework/window_base.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "common/folders.h"
#include "data/busy_wait.h"
#include "framework/form_scroll_area.h"
#include "framework/operator_boxes.h"
#include "framework/type_ahead.h"
#include "common/procedures.h"
#include "data/mem_dataset.h"
#include "framework/medit.h"
#include "framework/ruzev_control.h"
#include "framework/window_list_services.h"
#include "framework/window_run_values.h"
#include "framework/colour.h"

namespace crv {

// Held in a replaceable function so that the way a document opens can be changed for all windows
// at once; ShowGuide tests it before the call, so it may also be set empty.
std::function<void(const QString&)> TBaseform::OpenDocument = [](const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

namespace {

constexpr int kFormColour = 15261401;  // the window's background (BGR)

// Indexed from zero while the keys count from one: entry 8 is the caption of F9. FormCreate later
// reads the caption of F11 back from its button to decide on duplication.
const char* const kKeyCaptions[12] = {"Guida ", "Conferma", "Ricerca", "Consulta", "", "Liste",
                                      "",       "Inserisci", "Collegam.", "", "", "Conferma"};

// Works on a copy of the label's palette and changes only the text role, so the other colours of
// the label stay as they were.
void SetLabelColour(QLabel* label, int bgr) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, ColorFromBgr(bgr));
  label->setPalette(p);
}

}  // namespace

// Config is created first and BuildForm runs before LAYOUT is measured, since LAYOUT does not
// exist until then. Work that needs the finished window is left to FormCreate, which runs at first
// use and not from here.
TBaseform::TBaseform(QWidget* parent) : QWidget(parent) {
  setObjectName("TBaseform");
  setWindowTitle("Titolo");
  Config = new TRuzevConf(this);
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = false;
  Config->SetDefaultColor(false);
  BuildForm();
  LayoutHeight = LAYOUT->height();

  // Config reports what happens in the fields and grids through these callbacks, and each goes
  // straight to a method of the window. The help message also drives the key panel: see
  // ConfigHelpOnLine.
  Config->OnHelpOnLine = [this](TRuzevConf* s, const QString& msg) { ConfigHelpOnLine(s, msg); };
  Config->OnChangeStatus = [this](TRuzevConf* s, TStatusForm o, TStatusForm n) {
    ConfigChangeStatus(s, o, n);
  };
  Config->OnTestRecord = [this](TMEditStr* e, const QString& t, const QString& v, QString& d,
                                bool& ok) { ConfigTestRecord(e, t, v, d, ok); };
  Config->OnSelView = [this](TMEditStr* e, const QString& tt, const QString& t, QString& v,
                             bool& a) { ConfigSelView(e, tt, t, v, a); };
  Config->OnNew = [this](TMEditStr* e, QString& v, bool& a) { ConfigNew(e, v, a); };
  Config->OnDisplay = [this](TMEditStr* e, const QString& v) { ConfigDisplay(e, v); };
  Config->onGridColTestRecord = [this](TMDBGrid* g, TMGridLink* l, const QString& v, bool& ok) {
    ConfigGridColTestRecord(g, l, v, ok);
  };
  Config->onGridColSelView = [this](TMDBGrid* g, TMGridLink* l, QString& v, bool& a) {
    ConfigGridColSelView(g, l, v, a);
  };
  Config->onGridColNew = [this](TMDBGrid* g, TMGridLink* l, QString& v, bool& a) {
    ConfigGridColNew(g, l, v, a);
  };
  Config->onGridColDisplay = [this](TMDBGrid* g, TMGridLink* l, const QString& v) {
    ConfigGridColDisplay(g, l, v);
  };

  // Key preview: the window sees the keys of its controls first.
  qApp->installEventFilter(this);
}

TBaseform::~TBaseform() {
  qApp->removeEventFilter(this);
  if (modalLoop_) modalLoop_->quit();
}

// The outer layout stacks a row that takes all the spare height and a help line of fixed height.
// The row holds the client area, which stretches, and the key panel, 96 pixels wide. The parts
// that only some windows use are created hidden, to be shown when wanted.
void TBaseform::BuildForm() {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorFromBgr(kFormColour));
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  outer->addLayout(middle, 1);

  // Client area: the card (LAYOUT) and the hidden docked list.
  RASTER_MASTER = new QWidget(this);
  RASTER_MASTER->setObjectName("RASTER_MASTER");
  auto* master = new QVBoxLayout(RASTER_MASTER);
  master->setContentsMargins(0, 0, 0, 0);
  master->setSpacing(0);
  LAYOUT = new FormScrollArea(RASTER_MASTER);
  LAYOUT->setObjectName("LAYOUT");
  LAYOUT->setFrameShape(QFrame::NoFrame);
  LAYOUT->setWidgetResizable(true);
  layoutArea_ = new QWidget;
  layoutArea_->setObjectName("LAYOUT_AREA");
  layoutArea_->setAutoFillBackground(false);
  LAYOUT->setWidget(layoutArea_);
  LAYOUT->viewport()->setAutoFillBackground(false);
  master->addWidget(LAYOUT, 1);
  RASTER_QUERY_TITLE = new QFrame(RASTER_MASTER);
  RASTER_QUERY_TITLE->setObjectName("RASTER_QUERY_TITLE");
  RASTER_QUERY_TITLE->setFrameShape(QFrame::StyledPanel);
  auto* title = new QHBoxLayout(RASTER_QUERY_TITLE);
  title->setContentsMargins(2, 0, 2, 0);
  title->addStretch(1);
  BQUERY_FORM = new QPushButton("Scheda", RASTER_QUERY_TITLE);
  BQUERY_FORM->setObjectName("BQUERY_FORM");
  BQUERY_FORM->setFocusPolicy(Qt::NoFocus);
  BQUERY_FORM->setFlat(true);
  title->addWidget(BQUERY_FORM);
  RASTER_QUERY_TITLE->hide();
  // Inserted at position 0 because LAYOUT is already in the layout: the title bar has to stand
  // above the card, not below it.
  master->insertWidget(0, RASTER_QUERY_TITLE);
  SPLITTER_QUERY = new QSplitter(Qt::Vertical, RASTER_MASTER);
  SPLITTER_QUERY->setObjectName("SPLITTER_QUERY");
  SPLITTER_QUERY->hide();
  RASTER_QUERY = new QWidget(RASTER_MASTER);
  RASTER_QUERY->setObjectName("RASTER_QUERY");
  auto* query = new QVBoxLayout(RASTER_QUERY);
  query->setContentsMargins(0, 0, 0, 0);
  AUTOQUERY_TAB = new QTabBar(RASTER_QUERY);
  AUTOQUERY_TAB->setObjectName("AUTOQUERY_TAB");
  AUTOQUERY_TAB->addTab(" &Tutti");
  AUTOQUERY_LISTA = new QTableView(RASTER_QUERY);
  AUTOQUERY_LISTA->setObjectName("AUTOQUERY_LISTA");
  AUTOQUERY_LISTA->setSelectionBehavior(QAbstractItemView::SelectRows);
  AUTOQUERY_LISTA->setSelectionMode(QAbstractItemView::SingleSelection);
  AUTOQUERY_LISTA->setEditTriggers(QAbstractItemView::NoEditTriggers);
  AUTOQUERY_LISTA->setAlternatingRowColors(true);
  AUTOQUERY_LISTA->setWordWrap(false);
  AUTOQUERY_LISTA->verticalHeader()->setDefaultSectionSize(20);
  AUTOQUERY_LISTA->verticalHeader()->hide();
  query->addWidget(AUTOQUERY_LISTA, 1);
  query->addWidget(AUTOQUERY_TAB);
  RASTER_QUERY->hide();
  // The same stretch as LAYOUT, so card and list share the height evenly when both are visible;
  // while hidden, the list takes no room.
  master->addWidget(RASTER_QUERY, 1);
  middle->addWidget(RASTER_MASTER, 1);

  // Key panel on the right.
  PANEL_OK = new QFrame(this);
  PANEL_OK->setObjectName("PANEL_OK");
  PANEL_OK->setFixedWidth(96);
  PANEL_OK->setFrameShape(QFrame::StyledPanel);
  auto* ok = new QVBoxLayout(PANEL_OK);
  ok->setContentsMargins(2, 2, 2, 2);
  ok->setSpacing(2);
  PANEL_KEY = new QFrame(PANEL_OK);
  PANEL_KEY->setObjectName("PANEL_KEY");
  auto* keys = new QVBoxLayout(PANEL_KEY);
  keys->setContentsMargins(0, 0, 0, 0);
  keys->setSpacing(2);
  // Index i stands for key F(i+1), in the object names too: PANEL_F[0] is named PANEL_F1.
  // SetKeyButton and KeyEnabled take the key number and subtract one.
  for (int i = 0; i < 12; ++i) {
    const QString n = QString::number(i + 1);
    PANEL_F[i] = new QFrame(PANEL_KEY);
    PANEL_F[i]->setObjectName("PANEL_F" + n);
    auto* row = new QHBoxLayout(PANEL_F[i]);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    DES_F[i] = new QLabel("F" + n, PANEL_F[i]);
    DES_F[i]->setObjectName("DES_F" + n);
    DES_F[i]->setFixedWidth(24);
    QFont bold = DES_F[i]->font();
    bold.setBold(true);
    DES_F[i]->setFont(bold);
    PRESS_F[i] = new QPushButton(kKeyCaptions[i], PANEL_F[i]);
    PRESS_F[i]->setObjectName("PRESS_F" + n);
    // Without a focus policy a click leaves the keyboard in the field being edited, so pressing a
    // panel button does not by itself make the operator leave the field.
    PRESS_F[i]->setFocusPolicy(Qt::NoFocus);
    PRESS_F[i]->setFixedHeight(22);
    row->addWidget(DES_F[i]);
    row->addWidget(PRESS_F[i], 1);
    keys->addWidget(PANEL_F[i]);
  }
  PRESS_F[1]->setToolTip("Conferma [F2]");
  PRESS_F[8]->setToolTip("Visualizza oggetti\r\ncollegati ...");
  // Runs before FormCreate has filled KeyColor. That is harmless for disabling, which takes
  // kDisabledKeyColour; enabling a key here would read KeyColor too early.
  for (int k : {5, 7, 10, 11}) SetKeyButton(k, false);
  ok->addWidget(PANEL_KEY);
  ok->addStretch(1);
  BOK = new QPushButton("salva", PANEL_OK);
  BOK->setObjectName("BOK");
  BOK->setToolTip("Conferma [F2]");
  BOK->setFocusPolicy(Qt::NoFocus);
  BCANCEL = new QPushButton("esci", PANEL_OK);
  BCANCEL->setObjectName("BCANCEL");
  BCANCEL->setToolTip("Esci [ESC]");
  BCANCEL->setFocusPolicy(Qt::NoFocus);
  ok->addWidget(BOK);
  ok->addWidget(BCANCEL);
  // Whether these two are shown also decides what the keys may do: FormKeyDown accepts F2, F12 and
  // Escape when the button is visible, even if the KeyState flag is off. It asks
  // isVisibleTo(this), which gives the button's own state even before the window is on screen.
  BOK->hide();
  BCANCEL->hide();
  middle->addWidget(PANEL_OK);

  // Help line at the bottom.
  PANEL_MSG = new QFrame(this);
  PANEL_MSG->setObjectName("PANEL_MSG");
  PANEL_MSG->setFixedHeight(19);
  auto* msg = new QHBoxLayout(PANEL_MSG);
  msg->setContentsMargins(0, 0, 0, 0);
  PANEL_HELP = new QFrame(PANEL_MSG);
  PANEL_HELP->setObjectName("PANEL_HELP");
  auto* help = new QHBoxLayout(PANEL_HELP);
  help->setContentsMargins(2, 0, 2, 0);
  HelpText = new QLabel(" Area messaggi di aiuto ", PANEL_HELP);
  HelpText->setObjectName("HelpText");
  HelpText->setAutoFillBackground(true);
  QPalette hp = HelpText->palette();
  hp.setColor(QPalette::Window, ColorFromBgr(0xE1FFFF));
  HelpText->setPalette(hp);
  help->addWidget(HelpText);
  help->addStretch(1);
  ChangeFocus = new QLineEdit("Conferma fosus ...", PANEL_HELP);
  ChangeFocus->setObjectName("ChangeFocus");
  ChangeFocus->setFixedWidth(0);
  ChangeFocus->hide();
  help->addWidget(ChangeFocus);
  msg->addWidget(PANEL_HELP, 1);
  outer->addWidget(PANEL_MSG);

  VIEWMNU = new QMenu(this);
  NEWmnu = new QMenu(this);
  PRINTMNU = new QMenu(this);
  FINDMNU = new QMenu(this);
  AUX2MNU = new QMenu(this);
  AUX3MNU = new QMenu(this);
  AUX4MNU = new QMenu(this);
  VIEWMNU->setObjectName("VIEWMNU");
  NEWmnu->setObjectName("NEWmnu");
  PRINTMNU->setObjectName("PRINTMNU");
  FINDMNU->setObjectName("FINDMNU");
  AUX2MNU->setObjectName("AUX2MNU");
  AUX3MNU->setObjectName("AUX3MNU");
  AUX4MNU->setObjectName("AUX4MNU");

  connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
  connect(BCANCEL, &QPushButton::clicked, this, [this] { BCANCELClick(); });
  // The order must match PRESS_F, since handlers[i] is connected to key F(i+1): entry 8 is
  // PRESS_F9Click. The handler is captured by value because the loop's variable is gone when the
  // click comes.
  const std::array<void (TBaseform::*)(), 12> handlers = {
      &TBaseform::PRESS_F1Click, &TBaseform::PRESS_F2Click,  &TBaseform::PRESS_F3Click,
      &TBaseform::PRESS_F4Click, &TBaseform::PRESS_F5Click,  &TBaseform::PRESS_F6Click,
      &TBaseform::PRESS_F7Click, &TBaseform::PRESS_F8Click,  &TBaseform::PRESS_F9Click,
      &TBaseform::PRESS_F10Click, &TBaseform::PRESS_F11Click, &TBaseform::PRESS_F12Click};
  for (int i = 0; i < 12; ++i) {
    auto handler = handlers[i];
    connect(PRESS_F[i], &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  }
}

// ---------------------------------------------------------------- creation

void TBaseform::EnsureCreated() {
  // The flag goes up before the call, so a nested EnsureCreated reached from FormCreate returns at
  // once and does not start the creation again.
  if (created_) return;
  created_ = true;
  FormCreate();
}

// KeyColor is filled before any key is enabled, because SetKeyButton paints an enabled key's label
// with it.
void TBaseform::FormCreate() {
  KeyColor.fill(0);
  SetKeyButton(1, false);
  // The shared parameter is taken once and set back to zero, so the next window does not inherit
  // it. It is read at creation, not construction: of two windows constructed together, the one
  // created first gets the value.
  OpeningParameter = SharedOpeningParameter;
  SharedOpeningParameter = 0;
  // The caption of F11 (index 10) is what turns duplication on, so a window has to set it before
  // FormCreate runs. The colour is stored first because SetKeyButton reads it on the next line.
  if (PRESS_F[10]->text().trimmed() == "Duplica") {
    DuplicateKey = true;
    KeyColor[10] = kDuplicateKeyColour;
    SetKeyButton(11, true);
  }
  // The list menus follow the window's lists, named by now.
  if (ListServices().BuildMenus) ListServices().BuildMenus(*this);
  Config->FormLoaded();
}

void TBaseform::PrepareForm() {
  EnsureCreated();
  // A DataTable that is null or of another type gives null from the cast, and so false. It is
  // worked out before InitForm, which can then rely on it.
  InMemoryTable = dynamic_cast<TMemDataSet*>(DataTable) != nullptr;
  InitForm();
  // Tested after InitForm so that prints added to the menu there count. The flag is only ever
  // raised here: an empty menu leaves kePrint as the window set it.
  if (!PRINTMNU->actions().isEmpty()) KeyState[kePrint] = true;
}

// With no ClassPrint the name is null and ShowGuide opens nothing. Otherwise it is the class name
// plus .pdf in ManualFolder; whether the file exists is checked by ShowGuide.
QString TBaseform::GuideFile() const {
  if (Config->ClassPrint.isEmpty()) return QString();
  return AddBackslash(ManualFolder) + Config->ClassPrint + ".pdf";
}

void TBaseform::FormShow() {
  // The first show does not refresh, and neither does a later one while a record is being edited.
  // ShownOnce is set at the end of this method, so that the test here still sees the first show as
  // the first.
  if (ShownOnce && !Config->EditMode()) DoRefresh();
  SetLastDone(&LastNewDone, &LastNewDoneAny, false);
  SetLastDone(&LastVarDone, &LastVarDoneAny, false);
  SetLastDone(&LastDelDone, &LastDelDoneAny, false);
  ShownOnce = true;
}

// Qt also sends a show event when a minimised window is restored, so FormShow runs then as well,
// not only after show().
void TBaseform::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  EnsureCreated();
  WindowVisible = true;
  FormShow();
}

// ---------------------------------------------------------------- closing

bool TBaseform::FormCloseQuery() {
  // Decides whether a close may go on. A modal or WK_Other window leaves in one step: in sfNEW the
  // answer of CancelNew is the answer to the close. Other windows follow the second switch, where
  // closing during an entry only cancels it.
  const TStatusForm status = Config->StatusForm();
  if (IsModal() || WindowKind == WK_Other) {
    switch (status) {
      case sfNORMAL: return true;
      case sfNEW: return CancelNew();
      case sfVAR: return CancelVar();
      case sfDEL: return CancelDel();
      default: return CanLeave();
    }
  }
  switch (status) {
    case sfNORMAL:
      // Here the list or the filter is put away and the close still goes on. Escape behaves
      // differently: FormKeyDown handles these two cases itself and leaves the window open.
      if (ListDocked)
        CloseDockedList();
      else if (FilteredBrowse)
        DoExtra(1);
      return true;
    // False whatever CancelNew answers: the window stays open after the entry is given up, and a
    // further close goes through once the status is sfNORMAL. The same holds for sfVAR and sfDEL.
    case sfNEW: CancelNew(); return false;
    case sfVAR: CancelVar(); return false;
    case sfDEL: CancelDel(); return false;
    default: return CanLeave();
  }
}

// DisableCaFree keeps both the tables open and the object alive after closing. A modal window is
// not deleted either, since ShowModal is still running in it and has a result to return.
// OnWindowClosed is called before the deletion is asked for, and deleteLater puts that off until
// the close event is over.
void TBaseform::FormClose() {
  if (!Config->DisableCaFree) TableClose();
  Closed = true;
  if (OnWindowClosed) OnWindowClosed(this);
  if (!Config->DisableCaFree && !IsModal()) deleteLater();
}

void TBaseform::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    // Takes back a result stored by SetModalResult before the close: after a refused mrOk the
    // window is still open, and a stale result would be returned at a later close.
    modalResult_ = mrNone;
    e->ignore();
    return;
  }
  e->accept();
  // A modal window closed with no result, for instance from its title bar, counts as cancelled. A
  // result already stored, such as mrOk, is kept.
  if (IsModal() && modalResult_ == mrNone) modalResult_ = mrCancel;
  FormClose();
  if (modalLoop_) modalLoop_->quit();
}

// Closes in one call even during an entry. In sfNEW it runs CancelNew first; if that brings the
// status to sfNORMAL, the close() below passes FormCloseQuery, whereas a plain close() would
// cancel the entry and leave the window open.
bool TBaseform::RequestClose() {
  bool ok = true;
  switch (Config->StatusForm()) {
    case sfNORMAL: break;
    case sfNEW: ok = CancelNew(); break;
    case sfVAR: ok = CancelVar(); break;
    case sfDEL: ok = CancelDel(); break;
    default: ok = CanLeave(); break;
  }
  if (ok) return close();
  return false;
}

int TBaseform::ShowModal() {
  EnsureCreated();
  if (!Prepared) PrepareForm();
  // It could not read what it needs: it said why and closed, and is not
  // shown as an empty window.
  if (!Prepared) return mrCancel;
  // Cleared before the keys are gathered, not after: a close during the gathering stores its
  // result here, and the test below has to find it.
  modalResult_ = mrNone;
  // The flag makes a window of its own even of a form that has a parent widget. Flags and modality
  // are set before show(), because changing the flags of a visible widget hides it.
  setWindowFlag(Qt::Dialog, true);
  setWindowModality(Qt::ApplicationModal);
  TypeAheadDialog typedAhead;
  // Work run while the keys were gathered may have closed it already.
  if (modalResult_ != mrNone) return modalResult_;
  QEventLoop loop;
  modalLoop_ = &loop;
  show();
  activateWindow();
  // Only after show() and activateWindow(), so that the keys held find this window ready for the
  // keyboard. The loop then runs until closeEvent quits it.
  typedAhead.Shown();
  loop.exec();
  modalLoop_ = nullptr;
  hide();
  return modalResult_;
}

// The result is stored before close() because closeEvent reads it. With mrNone, or in a window
// that is not modal, nothing is closed.
void TBaseform::SetModalResult(int result) {
  modalResult_ = result;
  if (result != mrNone && IsModal()) close();
}

// ---------------------------------------------------------------- keys

void TBaseform::UpdateKeyPanel() {
  // The order gives each step its say: the listener first, so that flags it changes are still
  // taken up by SyncKeysWithState, and KeyPanelChanged last, so that it can overrule the buttons
  // just set.
  if (OnKeyPanelChanged) OnKeyPanelChanged(this);
  SyncKeysWithState();
  KeyPanelChanged();
}

// Brings the buttons into line with the KeyState flags. F6 needs both keModeGroup and keView. In
// edit mode F3 is left alone, because there it belongs to the current field and ConfigHelpOnLine
// sets it; F9 is off for the whole of an edit.
void TBaseform::SyncKeysWithState() {
  const bool edit = Config->EditMode();
  SetKeyButton(2, KeyState[keConfirm] || BOK->isVisibleTo(this));
  SetKeyButton(6, KeyState[keModeGroup] && KeyState[keView]);
  if (!edit) SetKeyButton(3, KeyState[keFind]);
  SetKeyButton(9, !edit && KeyState[keLink]);
}

// One level only: a second save before the restore overwrites the first.
void TBaseform::SaveKeyState() { SavedKeyState = KeyState; }

void TBaseform::RestoreKeyState() {
  // Copying the flags back does not touch the buttons, so the panel has to be brought up to date
  // after it.
  KeyState = SavedKeyState;
  UpdateKeyPanel();
}

// F2 and F12 are one command and change together: SetKeyButton(12, false) turns F2 off as well.
// Numbers outside 1 to 12 are ignored.
void TBaseform::SetKeyButton(int key, bool enabled) {
  if (key < 1 || key > 12) return;
  QList<int> keys{key};
  if (key == 2 || key == 12) keys = {2, 12};
  for (int k : keys) {
    PRESS_F[k - 1]->setEnabled(enabled);
    SetLabelColour(DES_F[k - 1], enabled ? KeyColor[k - 1] : kDisabledKeyColour);
  }
}

bool TBaseform::KeyEnabled(int key) const {
  return key >= 1 && key <= 12 && PRESS_F[key - 1]->isEnabled();
}

// A null hint keeps the tooltip there is, while an empty but non-null string clears it.
void TBaseform::SetKeyCaption(int key, const QString& caption, const QString& hint) {
  if (key < 1 || key > 12) return;
  PRESS_F[key - 1]->setText(caption);
  if (!hint.isNull()) PRESS_F[key - 1]->setToolTip(hint);
}

// The line shows the text made by HelpLineText, but the keys are read from the raw message. In
// edit mode a message holding "[F4]" and "[F8]" turns those two on and F3 off; outside it F3 is
// turned on whatever the message says.
void TBaseform::ConfigHelpOnLine(TRuzevConf*, const QString& msg) {
  const QString text = HelpLineText(msg);
  if (!text.isEmpty()) {
    HelpText->setText(text);
    HelpText->setToolTip(text);
    HelpText->setVisible(true);
  } else {
    HelpText->setVisible(false);
  }
  if (Config->EditMode())
    SetKeyButton(3, msg.contains("[F3]"));
  else
    SetKeyButton(3, true);
  SetKeyButton(4, msg.contains("[F4]"));
  SetKeyButton(8, msg.contains("[F8]"));
  // While keConfirm is set, F2 is left as SyncKeysWithState put it, so moving between fields does
  // not turn confirmation off.
  if (!KeyState[keConfirm]) SetKeyButton(2, BOK->isVisibleTo(this));
}

bool TBaseform::EnableF11OutsideEdit() const { return DuplicateKey && !Config->EditMode(); }

void TBaseform::ConfigChangeStatus(TRuzevConf*, TStatusForm, TStatusForm) {
  if (DuplicateKey) SetKeyButton(11, EnableF11OutsideEdit());
}

// Posted, not sent: the key is handled after the click that caused it has finished. The event
// queue owns the event and deletes it, hence the new. It is no auto-repeat, so eventFilter lets it
// through like a typed key.
void TBaseform::PostKeyTo(QWidget* target, int key) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

void TBaseform::PostKeyToCurrentControl(int key) {
  RuzevControl* current = Config->CurrentControl;
  // With no current control the key goes to the window itself, where eventFilter still finds it.
  PostKeyTo(current ? current->Widget() : static_cast<QWidget*>(this), key);
}

void TBaseform::PRESS_F1Click() { PostKeyTo(this, Qt::Key_F1); }
void TBaseform::PRESS_F2Click() { PostKeyTo(this, Qt::Key_F2); }
void TBaseform::PRESS_F3Click() { PostKeyToCurrentControl(Qt::Key_F3); }
void TBaseform::PRESS_F4Click() { PostKeyToCurrentControl(Qt::Key_F4); }
void TBaseform::PRESS_F6Click() { PostKeyTo(this, Qt::Key_F6); }
void TBaseform::PRESS_F8Click() { PostKeyToCurrentControl(Qt::Key_F8); }
void TBaseform::PRESS_F9Click() { PostKeyToCurrentControl(Qt::Key_F9); }
// Posts F2, so a click on this button does not set ConfirmedByF12; only an F12 key press does.
// F12NotConfirm leaves the button without effect.
void TBaseform::PRESS_F12Click() {
  if (!F12NotConfirm) PostKeyTo(this, Qt::Key_F2);
}

// Offered only with a plain record on show: not in edit mode, over a docked list or in a filtered
// browse. Duplicating is set before DoNew so that the code it runs can read it.
void TBaseform::PRESS_F11Click() {
  if (Config->EditMode() || ListDocked || FilteredBrowse || !DuplicateKey) return;
  if (AskConfirmation("Inserire un nuovo record duplicando\rle informazioni correnti?")) {
    Duplicating = true;
    DoNew(true);
  }
}

// The button is off while the confirmation runs, since boxes opened by it process events and a
// second click could start another. If the confirmation fails the window stays open; if it
// succeeds, only a modal window is closed by the result.
void TBaseform::BOKClick() {
  BOK->setEnabled(false);
  const bool ok = DoConfirm();
  BOK->setEnabled(true);
  if (ok) SetModalResult(mrOk);
}

void TBaseform::BCANCELClick() {
  if (!CanLeave()) return;
  if (IsModal())
    SetModalResult(mrCancel);
  else
    close();
}

// Installed on the application, so it is called for the events of every window and has to sort out
// its own. Returning false lets the key go on to its control; returning true ends it here.
bool TBaseform::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !isVisible()) return false;
  // Only keys aimed at this window, not at a window nested in it nor at a
  // window of its own opened from it (a list, a dialog, a popup): those
  // keys belong to that window.
  QWidget* p = w;
  // The form test comes before the isWindow test because this form is usually a window itself; the
  // other way round it would turn down its own keys. A nested form stops the walk as well, and
  // then p is not this window.
  while (p && !qobject_cast<TBaseform*>(p)) {
    if (p->isWindow()) return false;
    p = p->parentWidget();
  }
  if (p != this) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  // Repeats of a key held down come from the window system and pass; repeats sent by the program
  // run no command here and go on to the control.
  if (!ke->spontaneous() && ke->isAutoRepeat()) return false;
  // A command is an exit path too: the keys typed after it are held while
  // its boxes and dialogs open (saving asks to confirm the due dates, and
  // the F12 typed ahead for their dialog must reach it).
  TypeAheadExit typedAhead(TypeAheadExit::InPlace);
  // A button that Enter presses (autoDefault) is a command in the same way.
  auto* button = qobject_cast<QPushButton*>(w);
  // The keypad flag is masked out because the Enter of the numeric pad carries it. With Shift,
  // Ctrl or Alt the key is not a press of the button and goes to FormKeyDown.
  if (button && button->autoDefault() && button->isEnabled() && !(ke->modifiers() & ~Qt::KeypadModifier) &&
      (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
    button->click();
    return true;
  }
  return FormKeyDown(ke->key(), ke->modifiers());
}

// True means the key is used up, even where the command behind it is switched off; false leaves it
// to the control. The first half deals with keys common to all statuses, then one branch serves an
// open operation and the other sfNORMAL, and page turning comes last for both.
bool TBaseform::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  ConfirmedByF12 = false;
  // Tested after ConfirmedByF12 is cleared, so the flag does not survive even when the window's
  // keys are off.
  if (KeysOff) return false;
  const bool ctrl = shift & Qt::ControlModifier, alt = shift & Qt::AltModifier,
             sh = shift & Qt::ShiftModifier;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  const TStatusForm status = Config->StatusForm();

  if (key == Qt::Key_F1 && !ctrl && !alt) {
    DoGuide();
    return true;
  }
  if (key == Qt::Key_F5 && alt && !ctrl) {
    if (KeyState[keExtra1]) DoExtra(1);
    return true;
  }
  // A modal window goes through BOKClick, so that a successful confirmation also closes it with
  // mrOk; any other stays open after DoConfirm.
  auto confirmKey = [&]() {
    if (key == Qt::Key_F12) ConfirmedByF12 = true;
    if (IsModal())
      BOKClick();
    else
      DoConfirm();
    // The flag outlives the confirmation only for the handlers it ran.
  };
  auto buttonKey = [&](int n) {
    if (PRESS_F[n - 1]->isEnabled()) PRESS_F[n - 1]->click();
  };
  const bool escAllowed = KeyState[keClose] || BCANCEL->isVisibleTo(this);
  const bool confirmAllowed = KeyState[keConfirm] || BOK->isVisibleTo(this);

  if (status != sfNORMAL) {
    if (enter && ctrl && status == sfLINK && KeyState[keVar]) {
      DoVar();
      return true;
    }
    if (key == Qt::Key_Escape && escAllowed) {
      // The close request does the cancelling: closeEvent asks FormCloseQuery, which ends the
      // current operation according to the status.
      close();
      return true;
    }
    if (key == Qt::Key_Delete && status == sfLINK && !ctrl && !alt) {
      ShowErrorBox(NotDeletedWhileConsulted());
      return true;
    }
    // If confirming is not allowed, the key falls through and reaches the control, while in
    // sfNORMAL it is used up. DoConfirm lowers keConfirm while it runs, which counts here too.
    if ((key == Qt::Key_F2 || key == Qt::Key_F12) && confirmAllowed) {
      confirmKey();
      return true;
    }
    if (key == Qt::Key_F5 || key == Qt::Key_F7 || key == Qt::Key_F10 || key == Qt::Key_F11) {
      const int n = key == Qt::Key_F5 ? 5 : key == Qt::Key_F7 ? 7 : key == Qt::Key_F10 ? 10 : 11;
      buttonKey(n);
      return true;
    }
  } else {
    const bool plain = !ctrl && !alt;
    if (enter && ctrl) {
      if (KeyState[keVar] && !IsModal()) DoVar();
      return KeyState[keVar];
    }
    if (key == Qt::Key_Escape && escAllowed) {
      // Escape goes back one level at a time: first the docked list, then the filtered browse, and
      // only with neither of them the window.
      if (ListDocked)
        CloseDockedList();
      else if (FilteredBrowse)
        DoExtra(1);
      else
        close();
      return true;
    }
    // With a list docked these keys belong to its grid, unless CardMode is on. When they are the
    // window's, they are used up even if the matching flag is off.
    const bool pageKeysHere = !ListDocked || CardMode;
    if (plain && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End ||
                  key == Qt::Key_Home)) {
      if (!pageKeysHere) return false;  // the docked list's grid scrolls
      if (key == Qt::Key_PageUp && KeyState[kePrior]) DoPrior();
      if (key == Qt::Key_PageDown && KeyState[keNext]) DoNext();
      if (key == Qt::Key_End && KeyState[keLast]) DoLast();
      if (key == Qt::Key_Home && KeyState[keFirst]) DoFirst();
      return true;
    }
    if (key == Qt::Key_Insert && plain) {
      if (KeyState[keNew] && !IsModal()) DoNew(false);
      return true;
    }
    if (key == Qt::Key_Delete && plain) {
      if (KeyState[keDel] && !IsModal()) DoDel();
      return true;
    }
    if (key == Qt::Key_F2 || key == Qt::Key_F12) {
      if (confirmAllowed) confirmKey();
      return true;
    }
    // Alt is tested before Shift, so Alt+Shift+F3 runs DoQuery. Ctrl+F3 does nothing but is used
    // up. With keFind off, F3 goes on to the control.
    if (key == Qt::Key_F3 && KeyState[keFind]) {
      if (alt)
        DoQuery();
      else if (sh)
        DoRangeQuery();
      else if (!ctrl)
        DoFind();
      return true;
    }
    if (key == Qt::Key_F6 && plain && KeyState[keView]) {
      DoView();
      return true;
    }
    if (key == Qt::Key_F9 && plain && KeyState[keLink]) {
      DoLink();
      return true;
    }
    // F5 with no key of its own prints, as the toolbar's "Stampa [F5]"
    // does: its menu of prints when it has one, else the record's print.
    if (plain && key == Qt::Key_F5 && !PRESS_F[4]->isEnabled() && KeyState[kePrint]) {
      if (PRINTMNU->actions().isEmpty()) {
        DoPrint();
      } else {
        // The menu opens under the control that has the focus: for one 20 pixels high, the point
        // (0, 20) within it is turned into screen coordinates. With no focused control it opens at
        // the lower left corner of the window.
        QWidget* at = focusWidget() ? focusWidget() : this;
        const QPoint corner = at->mapToGlobal(QPoint(0, at->height()));
        ShowPrintMenu(corner.x(), corner.y());
      }
      return true;
    }
    if (plain &&
        (key == Qt::Key_F5 || key == Qt::Key_F7 || key == Qt::Key_F10 || key == Qt::Key_F11)) {
      const int n = key == Qt::Key_F5 ? 5 : key == Qt::Key_F7 ? 7 : key == Qt::Key_F10 ? 10 : 11;
      buttonKey(n);
      return true;
    }
  }
  if (ctrl && !alt && (key == Qt::Key_Left || key == Qt::Key_Right) && !PageKeysOff) {
    // The field being edited has to be accepted before its page is left. If it is refused the page
    // stays, and the key is still used up so that the control does not act on it.
    if (Config->EditMode() && !CommitCurrentField()) return true;
    if (key == Qt::Key_Left)
      Config->SelectPrevPage();
    else
      Config->SelectNextPage();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- commands

QString TBaseform::NotDeletedWhileConsulted() {
  return QStringLiteral("Scheda aperta in consultazione: non si elimina da questa finestra");
}

// A read-only window refuses silently, while history consultation says why. KeyState is not looked
// at here: FormKeyDown and RunWindowCommand test it before calling.
bool TBaseform::DoNew(bool keepValues) {
  if (ReadOnlyWindow) return false;
  if (HistoryConsultation) {
    ShowErrorBox("Operazione non consentita in consultazione storico");
    return false;
  }
  return StartNew(keepValues);
}

bool TBaseform::DoVar() {
  if (ReadOnlyWindow) return false;
  if (HistoryConsultation) {
    bool allowed = false;
    // History consultation still allows changes in the windows of these four procedures. The p > 0
    // test keeps a lookup result of zero from matching a ProcedureNo that is zero too.
    for (const char* code : {"CLIENTI", "FORNITO", "CODIVA", "CAUIVA"}) {
      const int p = FindProcedure(code);
      if (p > 0 && p == ProcedureNo) allowed = true;
    }
    if (!allowed) {
      ShowErrorBox("Operazione non consentita in consultazione storico");
      return false;
    }
  }
  return StartVar();
}

bool TBaseform::DoDel() {
  if (ReadOnlyWindow) return false;
  if (HistoryConsultation) {
    ShowErrorBox("Operazione non consentita in consultazione storico");
    return false;
  }
  return StartDel();
}

bool TBaseform::DoUndo() {
  // Tests keUndo itself, so the rule holds for a direct call as well as for one from the toolbar.
  if (ReadOnlyWindow || !KeyState[keUndo]) return false;
  return UndoChanges();
}

// With NoViewActions set, these three return false without calling the operation.
bool TBaseform::DoLink() { return !NoViewActions && LinkRecord(); }
bool TBaseform::DoView() { return !NoViewActions && ViewList(); }
bool TBaseform::DoPrint() { return !NoViewActions && PrintRecord(); }
bool TBaseform::DoFind() { return FindRecord(); }
bool TBaseform::DoQuery() { return QueryRecord(); }
bool TBaseform::DoRangeQuery() { return RangeQuery(); }
bool TBaseform::DoFirst() { return ShowFirst(); }
bool TBaseform::DoPrior() { return ShowPrior(); }
bool TBaseform::DoNext() { return ShowNext(); }
bool TBaseform::DoLast() { return ShowLast(); }
bool TBaseform::DoRefresh() { return RefreshRecord(); }
bool TBaseform::DoInfo() { return ShowRecordInfo(); }
bool TBaseform::DoGuide() { return ShowGuide(); }
bool TBaseform::DoInitDisplay() {
  InitDisplay();
  return true;
}

bool TBaseform::DoExtra(int n) {
  switch (n) {
    case 1: return ExtraCommand1();
    case 2: return ExtraCommand2();
    case 3: return ExtraCommand3();
    case 4: return ExtraCommand4();
    case 5: return ExtraCommand5();
    case 6: return ExtraCommand6();
    default: return false;
  }
}

// The keys, BOK and the toolbar all confirm through here. The status at the start chooses the
// operation; in sfNORMAL there is nothing to save and the answer is true, which lets a modal
// window close with mrOk.
bool TBaseform::DoConfirm() {
  // No second confirmation while this one runs; afterwards the entry comes
  // back on unless the operation ended the status and restored the key
  // state it found.
  const TStatusForm status = Config->StatusForm();
  // A register's save waits for another workstation once and, when it
  // gives up, says that nothing was saved.
  BusyOperation operation(WindowKind == WK_Register && (status == sfNEW || status == sfVAR) ? BusyAnswer::Save
                                                                                           : BusyAnswer::AsMet);
  KeyState[keConfirm] = false;
  UpdateKeyPanel();
  bool result = true;
  switch (status) {
    case sfNORMAL: result = true; break;
    case sfNEW: result = ConfirmNew(); break;
    case sfVAR: result = ConfirmVar(); break;
    case sfDEL: result = ConfirmDel(); break;
    default: result = ValidateInput(); break;
  }
  // Compared with the status at the start: a refused ConfirmNew leaves sfNEW in place and F2 comes
  // back on, whereas after a change of status the flag stays as the operation left it.
  if (Config->StatusForm() == status) KeyState[keConfirm] = true;
  UpdateKeyPanel();
  return result;
}

bool TBaseform::RunWindowCommand(int code) {
  // A code without an entry gives a negative number and is refused before KeyState is indexed with
  // it. A command whose flag is off is refused too.
  const int entry = KeyEntryOfToolbarCode(code);
  if (entry < 0 || !KeyState[entry]) return false;
  switch (code) {
    case 1: return DoNew(false);
    case 2: return DoVar();
    case 3: return DoDel();
    case 4: return DoUndo();
    case 5: return DoLink();
    case 6: return DoView();
    case 7: return DoPrint();
    case 8: return DoFind();
    case 9: return DoFirst();
    case 10: return DoPrior();
    case 11: return DoNext();
    case 12: return DoLast();
    case 13: return DoRefresh();
    case 14: return DoInfo();
    case 15: return DoConfirm();
    case 16: return close();
    case 51: return DoGuide();
    // The extra commands follow the guide's code: 52 gives DoExtra(1) and 57 gives DoExtra(6).
    // DoExtra answers false to numbers outside 1 to 6.
    default: return DoExtra(code - 51);
  }
}

void TBaseform::ShowStatusText(const QString& text) {
  if (OnStatusText) OnStatusText(text);
}

// The answer is true even when there is no manual to open, so a caller cannot tell from it whether
// one was shown.
bool TBaseform::ShowGuide() {
  const QString file = GuideFile();
  if (!file.isEmpty() && QFileInfo::exists(file) && OpenDocument) OpenDocument(file);
  return true;
}

// ---------------------------------------------------------------- popups

namespace {
// Takes screen coordinates. popup() returns at once, so the chosen action runs later, after the
// caller has gone on; a menu without entries is not opened at all.
void PopupAt(QMenu* menu, int x, int y) {
  if (!menu->actions().isEmpty()) menu->popup(QPoint(x, y));
}
}  // namespace

void TBaseform::ShowNewMenu(int x, int y) { PopupAt(NEWmnu, x, y); }
void TBaseform::ShowViewMenu(int x, int y) { PopupAt(VIEWMNU, x, y); }
void TBaseform::ShowFindMenu(int x, int y) { PopupAt(FINDMNU, x, y); }
void TBaseform::ShowPrintMenu(int x, int y) { PopupAt(PRINTMNU, x, y); }
void TBaseform::ShowAux2Menu(int x, int y) { PopupAt(AUX2MNU, x, y); }
void TBaseform::ShowAux3Menu(int x, int y) { PopupAt(AUX3MNU, x, y); }
void TBaseform::ShowAux4Menu(int x, int y) { PopupAt(AUX4MNU, x, y); }

}  // namespace crv
