/*
 * Registers the windows for companies, operators, groups and the register heading. Each factory
 * checks its database or company when the window is opened and returns null if that is not
 * available, so registration itself may come before any connection.
 */
#include "shell/startup/company_windows_registration.h"

#include "books/company_context.h"
#include "data/data_control.h"
#include "registry/windows/companies_window.h"
#include "registry/windows/company_groups_window.h"
#include "registry/windows/operators_window.h"
#include "ledger/windows/register_heading_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterCompanyWindows() {
  RegisterProcedureWindow(kCompaniesProcedure, []() -> TBaseform* {
    if (!DataControl) return nullptr;
    auto* window = new TWinDITTE(&DataControl->DBGlobal);
    window->OpenRegistryDialog = [](const QString& taxCode, const NewSubjectPresets& presets) {
      // The service is looked up at the moment of use, so it may be set after this registration;
      // while it is empty the request does nothing.
      if (MainServices().CompanyRegistryDialog) MainServices().CompanyRegistryDialog(taxCode, 0, nullptr, presets);
    };
    return window;
  });
  RegisterProcedureWindow(kOperatorsProcedure, []() -> TBaseform* {
    return DataControl ? new TWinUSER(&DataControl->DBGlobal) : nullptr;
  });
  RegisterProcedureWindow(kCompanyGroupsProcedure, []() -> TBaseform* {
    return DataControl ? new TWinGruppi(&DataControl->DBGlobal) : nullptr;
  });
  RegisterProcedureWindow(kRegisterHeadingProcedure, []() -> TBaseform* {
    // This window edits the open company's data, so without one there is nothing to build it on.
    if (!CurrentCompanyOpen()) return nullptr;
    return new TWinANADITTA(&CurrentCompanyContext().Connection(), &DataControl->DBGlobal, &DataControl->DBTabelle,
                            RegistryDatabaseOpen ? &DataControl->DBPennark : nullptr);
  });
}

}  // namespace crv
