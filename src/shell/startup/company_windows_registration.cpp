#include "shell/startup/company_windows_registration.h"

#include "data/data_control.h"
#include "ledger/windows/companies_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterCompanyWindows() {
  RegisterProcedureWindow(kCompaniesProcedure, []() -> TBaseform* {
    if (!DataControl) return nullptr;
    auto* window = new TWinDITTE(&DataControl->DBGlobal);
    window->OpenRegistryDialog = [](const QString& taxCode, const NewSubjectPresets& presets) {
      if (MainServices().CompanyRegistryDialog) MainServices().CompanyRegistryDialog(taxCode, 0, nullptr, presets);
    };
    return window;
  });
}

}  // namespace crv
