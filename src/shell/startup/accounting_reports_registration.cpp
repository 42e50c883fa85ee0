#include "shell/startup/accounting_reports_registration.h"

#include "printing/windows/trial_balance_window.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterAccountingReportWindows() {
  RegisterProcedureWindow(TWinBILVER::kProcedure, [] { return new TWinBILVER(); });
}

}  // namespace crv
