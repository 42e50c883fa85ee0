#include "shell/startup/ledger_register_registration.h"

#include "ledger/engine/account_analysis_selections.h"
#include "ledger/windows/vat_causals_window.h"
#include "ledger/windows/vat_codes_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterLedgerRegisterWindows() {
  RegisterProcedureWindow(kVatCodesProcedure, [] { return new TWinCODIVA(); });
  RegisterProcedureWindow(kVatCausalsProcedure, [] { return new TWinCAUIVA(); });
  MainServices().ResetVatCodeCache = [] { ResetAccountAnalysisSelections(); };
}

}  // namespace crv
