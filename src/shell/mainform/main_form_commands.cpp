// Commands of the main menu and the dashboard that are more than a
// procedure number: the user menu, manuals, maintenance runs, the change of
// fiscal year, lists, registries, the tax-return package and company export.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "common/folders.h"
#include "common/formats.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/company_lock.h"
#include "framework/company_lock_shown.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "data/history_copies.h"
#include "framework/operator_right_check.h"
#include "framework/outcome_box.h"
#include "books/paracon.h"
#include "data/row_routines.h"
#include "framework/appexec_view.h"
#include "framework/form_placement.h"
#include "framework/lists/list_pickers.h"
#include "framework/window_base.h"
#include "platform/paths.h"
#include "shell/mainform/calculator.h"
#include "shell/mainform/main_form.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/session_values.h"
#include "common/program_identity.h"

namespace crv {

// ---------------------------------------------------------------- user menu

void TMainForm::LoadUserMenu() {
  // Allows repeated calls without adding the entries twice. The flag is set only at the very end,
  // so after a missing or unreadable file a later call tries again.
  if (userMenuLoaded_) return;
  const QString path = ResolvePath(QDir(ProgramFolder).filePath(QStringLiteral("online.txt")));
  if (ProgramFolder.isEmpty() || !QFileInfo(path).isFile()) return;
  // Read into a local first: a failed read leaves userMenu_ as it was.
  UserMenu menu;
  if (!ReadUserMenuFile(path, ReadOnlineAccount(ProgramFolder), menu)) return;
  // Stored before the actions are made, because a click carries only its tag and UserMenuClick
  // finds the command in userMenu_.
  userMenu_ = menu;
  for (const UserMenuItem& item : userMenu_.items) {
    QAction* a = mnuUPDATE->addAction(item.caption);
    const int tag = item.tag;
    a->setData(tag);
    connect(a, &QAction::triggered, this, [this, tag] { UserMenuClick(tag); });
  }
  userMenuLoaded_ = true;
}

void TMainForm::UserMenuClick(int tag) {
  // Valid tags run from 1 to kSlots, both included; others are dropped without a message.
  if (tag < 1 || tag > UserMenu::kSlots) return;
  bool refused = false;
  // Two outcomes are kept apart: refused gives the operator a message, while an empty target
  // without refusal does nothing.
  const QString target = UserCommandTarget(userMenu_.Command(tag), UserMenuFolder(ProgramFolder), OperatorCode, refused);
  if (refused) {
    ShowErrorBox(QStringLiteral("Accesso consentito solo all'amministatore del sistema (codice utente SYS)"));
    return;
  }
  if (!target.isEmpty()) ViewTextFile(target);
}

QString TMainForm::ManualPath(const QString& fileName) {
  return ResolvePath(QDir(ProgramFolder).filePath(QStringLiteral("MANUALE/") + fileName));
}

void TMainForm::ManualClick(const QString& fileName) {
  const QString path = ManualPath(fileName);
  // A manual that is not on disk is passed over silently; callers get no sign of it.
  if (QFileInfo(path).isFile()) ViewTextFile(path);
}

void TMainForm::ShowCalculator() {
  TCalculatorDialog calculator(this);
  calculator.adjustSize();
  KeepDialogSize(&calculator);
  calculator.exec();
}

// ---------------------------------------------------------------- maintenance

void TMainForm::MaintenanceClick(const QString& item) {
  // One right covers all the maintenance runs. After it the item's name picks the service, and an
  // unknown name or a service not registered ends without a message.
  if (!CheckOperatorRight(QStringLiteral("UTICONT"), true)) return;
  const MainFormServices& s = MainServices();
  if (item == "mnuRESTARTCONT" && s.RecalculateBalances) s.RecalculateBalances();
  if (item == "mnuRESTARTDESCONTI" && s.RebuildAccountDescriptions) s.RebuildAccountDescriptions();
  if (item == "mnuRESTARTCESPITI" && s.RecalculateDepreciationFunds) s.RecalculateDepreciationFunds(QString());
  if (item == "mnuRESTARTTIPOREG" && s.RecalculateSelfInvoiceInfo) s.RecalculateSelfInvoiceInfo();
}

// The refusals all come before the lock is held, so none of them has to release it. Keep any new
// check above LockCompanyTelling, or unlock before returning.
void TMainForm::ChangeFiscalYearClick() {
  if (!CheckOperatorRight(QStringLiteral("NEWANNO"), true)) return;
  if (!MainServices().ChangeFiscalYear) return;
  // Read afresh, since the year tested and raised below comes from RecParacon.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  // Accounts not in euro may not pass from 2001 to 2002 this way: with ANNOFISCALE 2001 the
  // operator is sent to the euro option, while 2000 goes on and asks for 2001.
  if (!CurrentCompanyDecimals().accountsInEuro && RecParacon.ANNOFISCALE == 2001) {
    ShowErrorBox(QStringLiteral("Utilizzare l'opzione: Attiva esercizio Euro"));
    return;
  }
  if (!LockCompanyTelling(OperatorCode, SessionCompanyCode())) {
    ShowErrorBox(QStringLiteral("Tutti i terminali devono essere chiusi per eseguire l'aggiornamento."));
    return;
  }
  // The service receives the new year, not the current one: 2007 in RecParacon asks for 2008.
  MainServices().ChangeFiscalYear(RecParacon.ANNOFISCALE + 1);
  // The parameters are read again after the change so that RecParacon does not keep the values
  // from before it.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  RefreshStatusPanels();
  // Released last, so the company stays locked until the parameters and the status panels have
  // been renewed.
  UnlockCompany(OperatorCode, SessionCompanyCode());
}

void TMainForm::SummaryRegisterClick() {
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  // Tested right after the load, so a register switched on in the parameters since the last load
  // is accepted at once.
  if (!RecParacon.OKAUX3) {
    ShowErrorBox(QStringLiteral("Occorre prima attivare il registro dalla sezione parametri di installazione"));
    return;
  }
  RunProcedure(603);
}

void TMainForm::FeeBillingClick(int procedure) {
  if (!LoadParcPar(QStringLiteral("01"))) {
    ShowErrorBox(QStringLiteral("Impostare parametri parcellazione"));
    return;
  }
  RunProcedure(procedure);
}

// The window in front is asked first, then all the others, kept ones included. If either step
// leaves a window open, the procedure does not run.
void TMainForm::CloseAllThenRun(int procedure) {
  if (!CloseCurrentWindowFirst()) return;
  if (!CloseAllWindows()) return;
  RunProcedure(procedure);
}

// ---------------------------------------------------------------- lists and registries

QString TMainForm::ListsFileName() {
  // Types 1 and 3 give VIEWCON2; any other value, such as 2, gives VIEWCON.
  return CompanyAccountingType == 1 || CompanyAccountingType == 3 ? QStringLiteral("VIEWCON2")
                                                                  : QStringLiteral("VIEWCON");
}

void TMainForm::ListsClick() {
  if (MainServices().OpenDockedList) MainServices().OpenDockedList(ListsFileName(), QString(), centralWidget());
}

void TMainForm::RegistryClick() {
  // Both services are required before the choice is offered, so the operator never picks a subject
  // that no dialog could then show.
  if (!MainServices().SelectRegistrySubject || !MainServices().CompanyRegistryDialog) return;
  QString taxCode;
  if (MainServices().SelectRegistrySubject(taxCode) && !taxCode.isEmpty()) {
    // Paints the window immediately, rather than at the next pass of the event loop, so the area
    // under the closed choice is redrawn before the dialog opens.
    repaint();
    MainServices().CompanyRegistryDialog(taxCode, 0, nullptr, {});
  }
}

// ---------------------------------------------------------------- tax-return package

void TMainForm::FiscalButtonClick(const QString& module) {
  if (MainServices().LinkToFiscalProgram) MainServices().LinkToFiscalProgram(module);
}

void TMainForm::PrintedReturnsClick() {
  const MainFormServices& s = MainServices();
  if (!s.FindFiscalCompany || !s.ConsultaStampe) return;
  if (!CheckOperatorRight(QStringLiteral("MENUFISC"), true)) return;
  bool linked = false;
  // The result and linked answer different questions: false means the tax module was not found,
  // true with linked false means that no company there carries this code.
  if (!s.FindFiscalCompany(SessionCompanyCode(), linked)) {
    ShowErrorBox(QStringLiteral("Modulo fiscali non installato nella cartella: ") + DataRoot);
    return;
  }
  if (!linked) {
    ShowErrorBox(QStringLiteral("Nessuna ditta presente in fiscali con codice collegamento Corvela = ") +
                 SessionCompanyCode());
    return;
  }
  // Without a registered TaxReturnYear the program's own year is used.
  const QString year = s.TaxReturnYear ? s.TaxReturnYear() : QString::fromLatin1(ProgramYear);
  // For company 0012 and year 2008 the path under DataRoot is FISCALI/ANACOM/DATI0012/MOD2008/PDF.
  const QString folder = ResolvePath(QDir(DataRoot).filePath(QStringLiteral("FISCALI/ANACOM/DATI") + SessionCompanyCode() +
                                                             QStringLiteral("/MOD") + year + QStringLiteral("/PDF")));
  if (!QFileInfo(folder).isDir()) {
    ShowErrorBox(QStringLiteral("Nessuna stampa di dichiarazione o Mod. F24 presenti nella cartella"));
    return;
  }
  s.ConsultaStampe(folder);
}

// ---------------------------------------------------------------- company export and import

void TMainForm::ExportCompanyClick() {
  if (!MainServices().ExportDitta) return;
  if (!CloseCurrentWindowFirst()) return;
  // Saved after the window in front has closed, so the title put back below is not that of a
  // window already gone.
  const QString title = TitleText();
  SetTitleText(QStringLiteral("Selezione ditta da esportare ..."));
  // The list hands over its choice through the shared LookupKey, not a return value. Read it
  // straight after a true result, before anything else can set it.
  if (MainServices().OpenDockedList &&
      MainServices().OpenDockedList(QStringLiteral("DITTE"), QStringLiteral("DEFAULT"), PANEL_VIEW))
    MainServices().ExportDitta(LookupKey);
  // Reached whether a company was exported or the choice was left, so the prompt never stays in
  // the title.
  SetTitleText(title);
}

void TMainForm::ImportCompanyClick() {
  if (!MainServices().ImportDitta) return;
  if (!CloseCurrentWindowFirst()) return;
  MainServices().ImportDitta();
}

void TMainForm::RegistryReimportClick() {
  if (!RegistryDatabaseOpen || !DataControl || !MainServices().ImportCompanyRegistries) return;
  // The second question is asked only after a yes to the first; a no to either cancels before
  // anything is touched.
  if (!AskConfirmation(QStringLiteral("Esegui importazione anagrafica da Corvela 2007 ?")) ||
      !AskConfirmation(QStringLiteral("Cancellare tutti i dati della anagrafica 2008 ?"))) {
    ShowErrorBox(QStringLiteral("Operazione annullata"));
    return;
  }
  const QString live = ResolvePath(QDir(DataRoot).filePath(QStringLiteral("QV-PENNARK/ZEMBAnacom.mdb")));
  const QString empty = ResolvePath(QDir(DataRoot).filePath(QStringLiteral("QV-PENNARK/DBVUOTO/ZEMBAnacom.mdb")));
  // The connection must be closed before the copy: an open database file cannot be reliably
  // overwritten.
  CloseConnection(DataControl->DBPennark);
  // The result is kept for later instead of returning here, because the database has to be opened
  // again even when the copy failed; otherwise the program would go on without its registry
  // connection.
  const bool copied = CopyFileToFolder(empty, live);
  OpenDatabaseResult reopened;
  OpenDatabaseFile(DataControl->DBPennark, live, true, true, reopened);
  for (const QString& message : reopened.messages) ShowErrorBox(message);
  // Stops before the import, which is meant to fill an emptied registry and would otherwise run on
  // the old data.
  if (!copied) {
    ShowErrorBox(QStringLiteral("Chiudere prima tutte le altre postazioni di Corvela e Nembrio"));
    return;
  }
  MainServices().ImportCompanyRegistries();
}

void TMainForm::TeamSystemImportClick() {
  if (!RegistryDatabaseOpen || !MainServices().ImportAnaTeam) return;
  // Unlike the reimport above, this replaces no database file itself, so one question is asked and
  // the connection stays open.
  if (AskConfirmation(QStringLiteral("Esegui importazione anagrafica da TeamSystem ?")))
    MainServices().ImportAnaTeam();
  else
    ShowErrorBox(QStringLiteral("Operazione annullata"));
}

}  // namespace crv
