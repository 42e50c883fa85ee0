/*
 * Connects the registry windows in two passes: first each entry is set to empty, then, only with
 * the registry database open, to its real function. A second call after the database has become
 * unavailable therefore leaves no old entry behind.
 */
#include "shell/startup/registry_registration.h"

#include "data/data_control.h"
#include "framework/grid_print_hook.h"
#include "framework/small_controls.h"
#include "registry/windows/deed_domicile_window.h"
#include "registry/windows/registry_entry.h"
#include "registry/windows/subject_dialog.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterRegistryWindows() {
  RegisterProcedureWindow(kDeedDomicilesProcedure, {});
  MainServices().CompanyRegistryDialog = nullptr;
  MainServices().SelectRegistrySubject = nullptr;
  if (!RegistryDatabaseOpen) return;
  RegisterProcedureWindow(kDeedDomicilesProcedure, [] { return CreateDeedDomicilesWindow(); });
  MainServices().CompanyRegistryDialog = [](const QString& taxCode, int, ProcedureHost* host,
                                            const NewSubjectPresets& presets) {
    // Without a host the dialog opens with no parent widget.
    RunCompanyRegistryDialog(taxCode, presets, host ? host->HostWidget() : nullptr);
  };
  MainServices().SelectRegistrySubject = [](QString& taxCode) { return SelectRegistrySubject(taxCode); };
  // The partners of a composition print as their grid, once a report engine
  // has installed its grid print.
  TWinDLGANAGRA::PrintPartners = nullptr;
  // Tested once, during registration: a grid print installed later is not picked up until this
  // function runs again.
  if (GridPrintAvailable())
    TWinDLGANAGRA::PrintPartners = [](TWinDLGANAGRA& dialog, const QString& title) {
      PrintGridReport(*dialog.GRID_ANASOCI, title);
    };
}

}  // namespace crv
