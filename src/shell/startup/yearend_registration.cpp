/*
 * Links each year-end procedure number to a function that makes its window, so at start-up only
 * the functions are stored and no window is built. The numbers come from the window classes
 * themselves, which keeps the registration in step with them. Two hooks at other places join in:
 * one lets a year-end window open the company again, the other gives the journal its payroll
 * commands.
 */
#include "shell/startup/yearend_registration.h"

#include "common/run_values.h"
#include "entry/windows/journal_window.h"
#include "shell/company/open_company.h"
#include "shell/mainform/procedure_registry.h"
#include "yearend/engine/costs_revenues_statement.h"
#include "yearend/windows/accruals_window.h"
#include "yearend/windows/archive_check_window.h"
#include "yearend/windows/closing_simulation_window.h"
#include "yearend/windows/closing_window.h"
#include "yearend/windows/costs_revenues_statement_window.h"
#include "yearend/windows/f24_accounts_window.h"
#include "yearend/windows/fiscal_save_window.h"
#include "yearend/windows/history_archive_window.h"
#include "yearend/windows/inventory_window.h"
#include "yearend/windows/numbering_analysis_window.h"
#include "yearend/windows/opening_window.h"
#include "yearend/windows/payroll_window.h"
#include "yearend/windows/protocol_renumbering_window.h"
#include "yearend/windows/register_counters_window.h"
#include "yearend/windows/reopening_window.h"
#include "yearend/windows/takings_grid_definition_window.h"
#include "yearend/windows/takings_month_window.h"

namespace crv {

// Each factory returns a newly allocated window on every call and keeps no pointer to it, so
// whoever calls the factory has to see to its lifetime. A new window needs a line here, with a
// procedure number of its own.
void RegisterYearEndWindows() {
  RegisterProcedureWindow(TWinINVENTARIO::kProcedure, [] { return new TWinINVENTARIO(); });
  RegisterProcedureWindow(TWinSAVEFISC::kProcedure, [] { return new TWinSAVEFISC(); });
  RegisterProcedureWindow(TWinRATEI::kProcedure, [] { return new TWinRATEI(); });
  RegisterProcedureWindow(TWinCHIUSURA::kProcedure, [] { return new TWinCHIUSURA(); });
  RegisterProcedureWindow(TWinAPERTURA::kProcedure, [] { return new TWinAPERTURA(); });
  RegisterProcedureWindow(TWinRiapriAnno::kProcedure, [] { return new TWinRiapriAnno(); });
  RegisterProcedureWindow(TWinGENSTO::kProcedure, [] { return new TWinGENSTO(); });
  RegisterProcedureWindow(TWinPROGSEZ::kProcedure, [] { return new TWinPROGSEZ(); });
  RegisterProcedureWindow(TWinVERIFICA::kProcedure, [] { return new TWinVERIFICA(); });
  RegisterProcedureWindow(TWinANASER::kProcedure, [] { return new TWinANASER(); });
  RegisterProcedureWindow(TWinRIORDPRO::kProcedure, [] { return new TWinRIORDPRO(); });
  RegisterProcedureWindow(TWinSIMULA::kProcedure, [] { return new TWinSIMULA(); });
  // One class serves two procedures: the constructor argument decides whether the window works on
  // the initial or the final statement, so the number and the argument must be changed together.
  RegisterProcedureWindow(TWinPROSEMP::kInitialProcedure, [] { return new TWinPROSEMP(kInitialStatement); });
  RegisterProcedureWindow(TWinPROSEMP::kFinalProcedure, [] { return new TWinPROSEMP(kFinalStatement); });
  // CurrentCompanyCode is read when the hook is called, not at registration, so it opens the
  // company that is current at that moment.
  TWinGENSTO::ReopenCompany = [] { return OpenCompany(CurrentCompanyCode); };
  RegisterProcedureWindow(TWinWIZPAG::kProcedure, [] { return new TWinWIZPAG(); });
  RegisterProcedureWindow(TWinCORDEF::kProcedure, [] { return new TWinCORDEF(); });
  RegisterProcedureWindow(TWinCORMESE::kProcedure, [] { return new TWinCORMESE(); });
  RegisterProcedureWindow(TWinPARAF24::kProcedure, [] { return new TWinPARAF24(); });
  // The journal's payroll commands open the payroll card.
  JournalPayrollWizard() = [](int mode, qint64 card) { return TWinWIZPAG::RunForJournal(mode, card); };
}

}  // namespace crv
