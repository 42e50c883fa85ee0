/*
 * Maps the ledger's register procedures to factories that build a new window at each call, and
 * sets one main-window service. Nothing is opened or read during the registration itself.
 */
#include "shell/startup/ledger_register_registration.h"

#include "data/data_control.h"
#include "ledger/engine/account_analysis_selections.h"
#include "ledger/windows/accounting_parameters_window.h"
#include "ledger/windows/activities_window.h"
#include "ledger/windows/cost_centres_window.h"
#include "ledger/windows/journal_causals_window.h"
#include "ledger/windows/multi_company_books_window.h"
#include "ledger/windows/payroll_accounts_window.h"
#include "ledger/windows/vat_causals_window.h"
#include "ledger/windows/vat_codes_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterLedgerRegisterWindows() {
  RegisterProcedureWindow(kVatCodesProcedure, [] { return new TWinCODIVA(); });
  RegisterProcedureWindow(kVatCausalsProcedure, [] { return new TWinCAUIVA(); });
  RegisterProcedureWindow(kActivitiesProcedure, [] { return new TWinCODATT(); });
  RegisterProcedureWindow(kCostCentresProcedure, [] { return new TWinCENTRI(); });
  RegisterProcedureWindow(kProductionUnitsProcedure, [] { return new TWinUniPro(); });
  RegisterProcedureWindow(kAccountingParametersProcedure, [] { return new TWinPARACON(); });
  // DataControl is tested at each opening, and without it the factory returns null instead of a
  // window. The window receives the address of DBGlobal, so the data module must outlive it.
  RegisterProcedureWindow(kMultiCompanyBooksProcedure,
                          [] { return DataControl ? new TWinMULTIAZ(&DataControl->DBGlobal) : nullptr; });
  RegisterProcedureWindow(kPayrollAccountsProcedure, [] { return new TWinWIZPAGCF(); });
  RegisterProcedureWindow(kJournalCausalsProcedure, [] { return new TWinCAUCON(); });
  // Assigning the service replaces whatever it held before; the reset itself runs only when the
  // main window calls it.
  MainServices().ResetVatCodeCache = [] { ResetAccountAnalysisSelections(); };
}

}  // namespace crv
