/*
 * Installs the exchange windows as procedures and the exchange services as hooks in
 * MainServices(). The hooks capture nothing: when called, they reach the two file-level owners,
 * dataCenter and dataExport. That fixes the order, since an owner is created before the hooks that
 * use it are installed and destroyed only after they are cleared. Without DataControl the
 * registration stops halfway, leaving the windows and the update services but no company export or
 * import.
 */
#include "shell/startup/exchange_registration.h"

#include <QDir>

#include <memory>

#include "books/company_context.h"
#include "common/folders.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "exchange/engine/data_center.h"
#include "exchange/windows/data_export.h"
#include "exchange/windows/external_import_window.h"
#include "exchange/windows/held_versions_window.h"
#include "exchange/windows/kept_deletions_window.h"
#include "exchange/windows/registry_conversion_window.h"
#include "exchange/windows/teamsystem_import_window.h"
#include "exchange/windows/live_update_notices.h"
#include "exchange/windows/transfer_consult_window.h"
#include "exchange/windows/transfer_export_window.h"
#include "exchange/windows/transfer_import_window.h"
#include "exchange/windows/transfer_param_window.h"
#include "shell/mainform/procedure_registry.h"
#include "shell/mainform/main_form_services.h"

namespace crv {

namespace {

// Stays null when the registration finds no DataControl; the hooks that dereference it are then
// never installed.
std::unique_ptr<TDataExport> dataExport;
std::unique_ptr<TDataCenter> dataCenter;

}  // namespace

void RegisterExchangeServices(const std::function<void()>& splashStep) {
  dataCenter = std::make_unique<TDataCenter>();
  MainFormServices& s = MainServices();
  s.QueryAbortDownload = [] { return dataCenter->QueryAbortDownload(); };
  // QvaStart.started is read when the check runs, not here, so a start mode set after this
  // registration still counts.
  s.CheckLiveUpdate = [](const std::function<void(const QString&)>& statusText) {
    RunLiveUpdateCheck(*dataCenter, QvaStart.started, statusText);
  };
  // The transfer of movements: the export and the import (kind 1 from the
  // main window), the consultation of what was sent, the standing
  // parameters.
  RegisterProcedureWindow(TWinTrasfCont::kProcedure, [] { return new TWinTrasfCont(); });
  // Each call of a factory makes a new window and keeps no pointer to it, so the caller holds the
  // only one.
  RegisterProcedureWindow(TWinImpMovcon::kProcedure, [] { return new TWinImpMovcon(); });
  RegisterProcedureWindow(TWinConsCont::kProcedure, [] { return new TWinConsCont(); });
  RegisterProcedureWindow(TWinTrasfParam::kProcedure, [] { return new TWinTrasfParam(); });
  // The received deletions the imports kept, to resolve.
  RegisterProcedureAction(TWinCancSosp::kProcedure, [](ProcedureHost& host) {
    // The context is taken at each opening, so the window works on the company current at that
    // moment. It is declared before the window and therefore outlives it.
    CompanyContext company = CurrentCompanyContext();
    TWinCancSosp window(company, host.HostWidget());
    window.exec();
  });
  // The documents changed at both ends, to choose which version stands.
  RegisterProcedureAction(TWinVariati::kProcedure, [](ProcedureHost& host) {
    CompanyContext company = CurrentCompanyContext();
    TWinVariati window(company, host.HostWidget());
    window.exec();
  });
  // The import of another package's VAT documents.
  RegisterProcedureAction(TWinDlgImpTeam::kProcedure, [](ProcedureHost& host) {
    TWinDlgImpTeam window(host.HostWidget());
    window.Execute();
  });
  // What follows needs the databases of the global data module. splashStep is passed on only below
  // this line, so without DataControl no splash step is made here.
  if (!DataControl) return;
  dataExport = std::make_unique<TDataExport>(DataControl->DBGlobal);
  // Runs before the two hooks are set, so that they cannot reach an export module that is not yet
  // created.
  dataExport->DataModuleCreate(splashStep);
  s.ExportDitta = [](const QString& code) { dataExport->ExportDitta(code); };
  s.ImportDitta = [] { dataExport->ImportDitta(); };
  // The registry of another vendor's package, from CONTA.MDB beside the
  // common registry.
  s.ImportAnaTeam = [] {
    // The path and the operator code are read when the import starts. DataControl is tested only
    // at registration, so the data module has to live as long as this hook and the next one.
    RunTeamSystemImport(QDir(SiblingFolder).filePath(QStringLiteral("CONTA.MDB")), DataControl->DBGlobal,
                        DataControl->DBPennark, DataControl->DBTabelle, OperatorCode);
  };
  // The re-run of the conversion of the company registries.
  s.ImportCompanyRegistries = [] {
    RunRegistryConversion(DataControl->DBGlobal, DataControl->DBPennark, DataControl->DBTabelle, OperatorCode);
  };
}

// Also works after a registration that stopped early: clearing an unset hook or resetting an empty
// pointer does nothing.
void RemoveExchangeServices() {
  MainFormServices& s = MainServices();
  s.ExportDitta = nullptr;
  s.ImportDitta = nullptr;
  s.ImportCompanyRegistries = nullptr;
  s.ImportAnaTeam = nullptr;
  s.QueryAbortDownload = nullptr;
  s.CheckLiveUpdate = nullptr;
  RegisterProcedureWindow(TWinTrasfCont::kProcedure, {});
  RegisterProcedureWindow(TWinImpMovcon::kProcedure, {});
  RegisterProcedureWindow(TWinConsCont::kProcedure, {});
  RegisterProcedureWindow(TWinTrasfParam::kProcedure, {});
  RegisterProcedureAction(TWinCancSosp::kProcedure, {});
  RegisterProcedureAction(TWinVariati::kProcedure, {});
  RegisterProcedureAction(TWinDlgImpTeam::kProcedure, {});
  // Comes last because the hooks above dereference these pointers without a test.
  dataExport.reset();
  dataCenter.reset();
}

}  // namespace crv
