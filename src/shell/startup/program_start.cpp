/*
 * Builds the program's long-lived objects step by step and takes them down again in the
 * destructor. LogIn comes first, because CreateModules passes the OperatorCode it sets to the data
 * module. CreateModules then makes the splash, the data module, the posting module on top of it,
 * the window registrations and last the main window. The splash is advanced through callbacks that
 * capture this object, so they are cut off before it goes.
 */
#include "shell/startup/program_start.h"

#include <QCoreApplication>
#include <QScreen>

#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "data/operator_rights.h"
#include "framework/form_placement.h"
#include "framework/window_dialog.h"
#include "ledger/engine/data_corvela.h"
#include "printing/windows/printing_startup.h"
#include "shell/agenda/agenda_entry.h"
#include "shell/mainform/main_form.h"
#include "shell/overview/overview_registration.h"
#include "shell/startup/ledger_register_registration.h"
#include "shell/startup/login_dialog.h"
#include "shell/startup/main_window_services.h"
#include "shell/startup/posting_services.h"
#include "shell/startup/accounting_reports_registration.h"
#include "shell/startup/analysis_registration.h"
#include "shell/startup/accounts_registration.h"
#include "shell/startup/company_windows_registration.h"
#include "shell/startup/assets_registration.h"
#include "shell/startup/yearend_registration.h"
#include "shell/startup/entry_registration.h"
#include "shell/startup/exchange_registration.h"
#include "shell/startup/inquiries_registration.h"
#include "shell/startup/invoicing_registration.h"
#include "shell/startup/registry_registration.h"
#include "shell/startup/splash_form.h"
#include "shell/startup/start_arguments.h"
#include "shell/startup/taxforms_registration.h"
#include "shell/startup/vat_settlement_registration.h"

namespace crv {

ProgramStart::ProgramStart(const QStringList& appArguments) : appArguments_(appArguments) {}

// The order is the reverse of the dependencies. The splash callback goes first, since it uses this
// object, then the main window, while the services it calls are still there. The posting entries
// are removed before the module they refer to, and the posting module goes before the data module
// whose DBDitta connection it was given. Each step also copes with a start that ended early, when
// the pointers are still null and the flags false.
ProgramStart::~ProgramStart() {
  TWinINFOREC::SplashStep = nullptr;
  delete mainWindow_;
  // Destroying the window sends no close event, so the bar does not run to its end here as it does
  // in CloseSplash.
  splash_.reset();
  if (dataCorvela_) RemovePostingServices();
  if (vatWindowsRegistered_) {
    RemoveVatSettlementWindows();
    RemoveAnalysisWindows();
  }
  if (exchangeRegistered_) RemoveExchangeServices();
  RemovePrinting();
  dataCorvela_.reset();
  dataControl_.reset();
}

bool ProgramStart::LogIn() {
  const StartArguments start =
      ParseStartArguments(appArguments_, QCoreApplication::applicationDirPath());
  // The dialog and its own database connection last only for this call; what the run needs later
  // is in the run values.
  TWinSelUser2009 login(start.programFolder, start.arguments);
  return login.Execute();
}

bool ProgramStart::CreateModules() {
  splash_ = std::make_unique<TSplashForm>();
  splash_->show();
  WaitUntilOnScreen(splash_.get());
  SplashShown = true;
  // Both conditions are needed: the callback can be called after CloseSplash has dropped the
  // window.
  TWinINFOREC::SplashStep = [this] {
    if (SplashShown && splash_) splash_->StepProgress();
  };

  dataControl_ = std::make_unique<TDataControl>();
  dataControl_->PoolExhausted = [](const QString& text) { ShowErrorBox(text); };
  // Each message is shown in turn and the start goes on; none of them makes this function return
  // false.
  for (const QString& message : dataControl_->DataControlCreate(OperatorCode)) ShowErrorBox(message);
  LoadOperatorGroup();
  splash_->StepProgress();
  RegisterExchangeServices([this] {
    if (SplashShown && splash_) splash_->StepProgress();
  });
  exchangeRegistered_ = true;
  // Made after the data module because it works on that module's DBDitta connection.
  dataCorvela_ = std::make_unique<TDataCorvela>(dataControl_->DBDitta, [this] {
    if (SplashShown && splash_) splash_->StepProgress();
  });
  InstallPostingServices(*dataCorvela_);
  InstallPrinting();  // the print options dialog advances the splash itself

  InstallCompanyServices();
  RegisterAgendaWindows();
  RegisterOverviewWindows();
  RegisterRegistryWindows();
  RegisterAccountsWindows(*dataCorvela_);
  RegisterCompanyWindows();
  RegisterLedgerRegisterWindows();
  RegisterEntryWindows();
  RegisterAssetWindows();
  RegisterYearEndWindows();
  RegisterInquiryWindows();
  RegisterAccountingReportWindows();
  RegisterVatSettlementWindows();
  RegisterInvoicingWindows();
  vatWindowsRegistered_ = true;
  RegisterAnalysisWindows();
  RegisterTaxFormWindows();
  // Created after the registrations, so the services and procedures are in place by the time the
  // window is built. It is not owned by a smart pointer; the destructor deletes it.
  mainWindow_ = new TMainForm();
  splash_->StepProgress();
  return true;
}

void ProgramStart::ShowMainWindow() {
  if (!mainWindow_) return;
  // Maximised, in front and holding the keyboard: its first showing asks
  // its questions over it. It covers the screen also where nothing
  // maximises it (no window manager).
  if (QScreen* screen = mainWindow_->screen()) mainWindow_->setGeometry(screen->availableGeometry());
  mainWindow_->showMaximized();
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

// A second call finds no splash and returns. close() has to come before reset(), since the close
// event is what runs the bar to its end. If closing throws, the start still goes on, and the lines
// after the catch stop further steps.
void ProgramStart::CloseSplash() {
  if (!splash_) return;
  try {
    splash_->close();
    splash_.reset();
  } catch (...) {
  }
  SplashShown = false;
  TWinINFOREC::SplashStep = nullptr;
}

}  // namespace crv
