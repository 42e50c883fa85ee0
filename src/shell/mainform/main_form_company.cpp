// The main window around the open company: its first show, company and
// history-year changes, and the close sequence that ends the program.
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "common/clock.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "books/company_values.h"
#include "common/run_values.h"
#include "data/company_lock.h"
#include "data/data_control.h"
#include "data/schema/update_hooks.h"
#include "framework/update_notices.h"
#include "data/user_lock.h"
#include "framework/form_placement.h"
#include "framework/lists/list_pickers.h"
#include "framework/window_base.h"
#include "framework/window_run_values.h"
#include "platform/paths.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/paint_freeze.h"
#include "shell/mainform/session_values.h"

namespace crv {

// Takes the main window through a company's session. The first show queues the opening of the
// session's company, later handlers swap the company or its history year, and the close handler
// ends the session. Every change closes the hosted windows first, then the posting tables, and
// then calls the OpenCompany service; the company menus are rebuilt once that call succeeds. The
// flag shown_ tells that the first opening is over, and listsNeedRefresh_ asks the dashboard to
// reload its lists.
void TMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (shown_ || firstShowQueued_) return;
  // The first showing's work (updates, the company's opening and its
  // questions) starts once the window stands on the screen, so that its
  // boxes appear over it rather than over an empty desktop. Meanwhile the
  // window says what it is doing, rather than showing the menus it was
  // built with under no company.
  ShowOpeningCompany();
  // Set before the call is queued: a second show event that arrives while FirstShow is still
  // waiting returns at the test above and queues nothing.
  firstShowQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        WaitUntilOnScreen(this);
        if (!shown_) FirstShow();
      },
      Qt::QueuedConnection);
}

// Puts the window in its state without a company. HideBooks stores rules on the menu entries
// without applying them, so RefreshMenuAvailability has to follow it. With no company code in the
// session the tab and panel texts stay as they are.
void TMainForm::ShowOpeningCompany() {
  ListaUltimeDitte->headerItem()->setText(0, SessionOperatorName() + QStringLiteral(": ultime ditte selezionate"));
  ShowCompanyMenus(false);
  HideBooks();
  RefreshMenuAvailability();
  const QString code = SessionCompanyCode();
  if (code.isEmpty()) return;
  const QString opening = QStringLiteral("apertura della ditta %1 in corso ...").arg(code);
  AdvToolBarMenu->setTabText(0, QStringLiteral("Ditta corrente: ") + opening);
  PANEL_DITTA->setText(QStringLiteral(" ") + opening);
}

// Opens the session's company once and sets the menus by the outcome. A missing service, an empty
// code or a failed opening all leave opened false, and the window then comes up without its
// company menus.
void TMainForm::FirstShow() {
  const QDate today = Today();
  CalendarioAppuntamenti->setCurrentPage(today.year(), today.month());
  // The empty root is tested first because QDir takes an empty path as the current directory,
  // where a file of the same name would switch the item on.
  SetItemRule("mnuCONVANAGRA", !DataRoot.isEmpty() && PathExistsNoCase(QDir(DataRoot).filePath("OKCONVANA.TXT")));
  const bool teamSystem = !SiblingFolder.isEmpty() && PathExistsNoCase(QDir(SiblingFolder).filePath("CONTA.MDB"));
  SetItemVisible("mnuIMPANATEAM", teamSystem);
  SetItemRule("mnuIMPANATEAM", teamSystem);
  bool opened = false;
  if (DataControl) {
    // The hooks go in ahead of UpdateGlobalDatabases, so they are in place while it runs.
    InstallSchemaUpdateHooks(*DataControl, [] { return SessionCompanyCode(); }, OperatorUpdateNotices());
    DataControl->UpdateGlobalDatabases();
    if (MainServices().OpenCompany && !SessionCompanyCode().isEmpty())
      opened = MainServices().OpenCompany(SessionCompanyCode(), QString());
    // The posting tables open at start only where AUTOOPEN.TXT exists;
    // elsewhere each opens on its first use.
    if (opened && MainServices().OpenPostingTables)
      opened = MainServices().OpenPostingTables(
          !PathExistsNoCase(QDir(ProgramFolder).filePath(QStringLiteral("AUTOOPEN.TXT"))));
  }
  if (opened) {
    // ApplyCompanyMenus runs on both branches: with no ready company it is the call that hides the
    // books' menus and refreshes every entry.
    ShowCompanyMenus(true);
    ApplyCompanyMenus();
  } else {
    ShowCompanyMenus(false);
    ApplyCompanyMenus();
  }
  RefreshStatusPanels();
  SetTitleText(QString());
  // RefreshLists returns at once until both this flag and the next are true.
  shown_ = true;
  listsNeedRefresh_ = true;
  SetStatusText(QString());
  SetItemRule("mnuDOMATTI", RegistryDatabaseOpen);
  SetItemRule("mnuANAGRA", RegistryDatabaseOpen);
  SetButtonRule(PRESS_ANA, RegistryDatabaseOpen);
  // The update check waits for its reply with the window already on the
  // screen.
  if (MainServices().CheckLiveUpdate)
    QTimer::singleShot(0, this, [this] {
      MainServices().CheckLiveUpdate([this](const QString& text) { ShowStatusBarNotice(text); });
    });
}

void TMainForm::ClosePostingTables() {
  if (MainServices().ClosePostingTables) MainServices().ClosePostingTables();
}

// With a code, for example from CompanyByCode, the change goes straight ahead; with an empty one
// the operator picks from the DITTE list. Leaving that list without a choice restores the title
// and keeps the company open.
void TMainForm::ChangeCompany(const QString& code) {
  if (!MainServices().OpenCompany) return;
  if (!CloseCurrentWindowFirst()) return;
  // Cleared on every way out of the choice.
  struct ChoiceScope {
    ChoiceScope() { CompanyChoiceActive = true; }
    ~ChoiceScope() { CompanyChoiceActive = false; }
  } choosing;
  const QString title = TitleText();
  SetTitleText(QStringLiteral("Selezione ditta corrente ..."));
  // Nothing here enables the two buttons again by hand: RefreshMenuAvailability at the end does it
  // through the checks registered for them.
  PRESS_SELDITTA->setEnabled(false);
  BSELDITTACOD->setEnabled(false);
  bool chosen = !code.isEmpty();
  QString company = code;
  if (!chosen && MainServices().OpenDockedList &&
      MainServices().OpenDockedList(QStringLiteral("DITTE"), QStringLiteral("DEFAULT"), PANEL_VIEW)) {
    chosen = true;
    company = LookupKey;
  }
  if (chosen) {
    CloseAllWindows();
    ClosePostingTables();
    if (MainServices().OpenCompany(company, QString())) {
      if (MainServices().ResetVatCodeCache) MainServices().ResetVatCodeCache();
      ShowCompanyMenus(true);
      ApplyCompanyMenus();
    }
    // From here on the steps run after a failed opening too, because the windows and the posting
    // tables have been closed by then.
    vatYear_.clear();
    listsNeedRefresh_ = true;
    SetTitleText(title);
    SetStatusText(QString());
    RefreshStatusPanels();
  } else {
    SetTitleText(title);
  }
  RefreshMenuAvailability();
  TakeKeyboardBack();
}

// Moves the focus just when its holder is missing, hidden or disabled, as after a window has
// closed; a usable focus widget keeps it.
void TMainForm::TakeKeyboardBack() {
  if (!isVisible()) return;
  QWidget* focus = focusWidget();
  if (!focus || !focus->isVisible() || !focus->isEnabled()) {
    if (current_)
      current_->setFocus(Qt::OtherFocusReason);
    else
      CalendarioAppuntamenti->setFocus(Qt::OtherFocusReason);
  }
  activateWindow();
}

void TMainForm::CompanyByCode() {
  if (current_) {
    ShowErrorBox(QStringLiteral("Prima di utilizzare la funzione cambio diretto ditta per codice occorre chiudere la "
                                "finestra corrente"));
    return;
  }
  QString code;
  // An empty code must not reach ChangeCompany, which would take it as a request for the list.
  if (MainServices().CompanyCodeDialog && MainServices().CompanyCodeDialog(code) && !code.isEmpty())
    ChangeCompany(code);
  else
    TakeKeyboardBack();
}

// Serves both entering and leaving the history: ApplyCompanyMenus reads HistoryConsultation and
// sets the entries to match.
void TMainForm::AfterHistoryChange() {
  ShowCompanyMenus(true);
  ApplyCompanyMenus();
  listsNeedRefresh_ = true;
  SetTitleText(QString());
  SetStatusText(QString());
  RefreshStatusPanels();
}

void TMainForm::ChooseHistoryYear() {
  if (!MainServices().OpenCompany) return;
  if (!CloseCurrentWindowFirst()) return;
  if (!CloseAllWindows()) return;
  QString year;
  // A cancelled box clears the year, and OpenCompany then gets the same empty year that
  // LeaveHistoryClick passes. A typed " 2019 " arrives as "2019".
  if (MainServices().InputBox &&
      !MainServices().InputBox(QStringLiteral("Consultazione storico"), QStringLiteral("Anno storico"), year))
    year.clear();
  ClosePostingTables();
  if (MainServices().OpenCompany(SessionCompanyCode(), year.trimmed())) AfterHistoryChange();
}

void TMainForm::LeaveHistoryClick() {
  if (!MainServices().OpenCompany) return;
  if (!CloseCurrentWindowFirst()) return;
  if (!CloseAllWindows()) return;
  if (!AskConfirmation(QStringLiteral("Esci dalla consultazione dello storico"))) return;
  ClosePostingTables();
  if (MainServices().OpenCompany(SessionCompanyCode(), QString())) AfterHistoryChange();
}

// Three refusals can keep the program open, in this order: a running download, the operator's
// answer, and a window that will not close. The question is skipped while windowInFront_ is set.
void TMainForm::closeEvent(QCloseEvent* e) {
  if (MainServices().QueryAbortDownload && !MainServices().QueryAbortDownload()) {
    e->ignore();
    return;
  }
  if (!windowInFront_ && !AskConfirmation(QStringLiteral("Confermi uscita dalla procedura ?"))) {
    e->ignore();
    return;
  }
  {
    ValueScope<bool> closing(closing_, true);
    if (!CloseAllWindows()) {
      e->ignore();
      return;
    }
  }
  // The company and the user are released last, after every refusal has been passed, so a close
  // that is called off leaves both held.
  UnlockCompany(OperatorCode, SessionCompanyCode());
  DisconnectUser(OperatorCode);
  e->accept();
}

}  // namespace crv
