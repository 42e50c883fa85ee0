#include "shell/startup/assets_registration.h"

#include "assets/windows/accruals_window.h"
#include "assets/windows/archive_check_window.h"
#include "assets/windows/asset_card_on_rows.h"
#include "assets/windows/asset_register_print_window.h"
#include "assets/windows/asset_register_window.h"
#include "assets/windows/asset_summaries_dialog.h"
#include "assets/windows/closing_simulation_window.h"
#include "assets/windows/closing_window.h"
#include "assets/engine/costs_revenues_statement.h"
#include "assets/windows/costs_revenues_statement_window.h"
#include "assets/windows/depreciation_update_window.h"
#include "assets/windows/f24_accounts_window.h"
#include "assets/windows/fiscal_save_window.h"
#include "assets/windows/history_archive_window.h"
#include "assets/windows/inventory_window.h"
#include "assets/windows/numbering_analysis_window.h"
#include "assets/windows/opening_window.h"
#include "assets/windows/payroll_window.h"
#include "assets/windows/protocol_renumbering_window.h"
#include "assets/windows/register_counters_window.h"
#include "assets/windows/reopening_window.h"
#include "assets/windows/takings_grid_definition_window.h"
#include "assets/windows/takings_month_window.h"
#include "common/run_values.h"
#include "entry/windows/assets_bought_dialog.h"
#include "entry/windows/journal_window.h"
#include "shell/company/open_company.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterAssetWindows() {
  RegisterProcedureWindow(TWinCESPITI::kProcedure, [] { return new TWinCESPITI(); });
  RegisterProcedureWindow(TWinPROSPAMM::kProcedure, [] { return new TWinPROSPAMM(); });
  RegisterProcedureWindow(TWinSTPCESP::kProcedure, [] { return new TWinSTPCESP(); });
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
  RegisterProcedureWindow(TWinPROSEMP::kInitialProcedure, [] { return new TWinPROSEMP(kInitialStatement); });
  RegisterProcedureWindow(TWinPROSEMP::kFinalProcedure, [] { return new TWinPROSEMP(kFinalStatement); });
  TWinGENSTO::ReopenCompany = [] { return OpenCompany(CurrentCompanyCode); };
  RegisterProcedureWindow(TWinWIZPAG::kProcedure, [] { return new TWinWIZPAG(); });
  RegisterProcedureWindow(TWinCORDEF::kProcedure, [] { return new TWinCORDEF(); });
  RegisterProcedureWindow(TWinCORMESE::kProcedure, [] { return new TWinCORMESE(); });
  RegisterProcedureWindow(TWinPARAF24::kProcedure, [] { return new TWinPARAF24(); });
  // The journal's payroll commands open the payroll card.
  JournalPayrollWizard() = [](int mode, qint64 card) { return TWinWIZPAG::RunForJournal(mode, card); };
  RegisterConsultation(QStringLiteral("INFOCESPITI"), [](const ConsultationRequest& request) {
    TWinDlgInfoCespiti dialog(request.host ? request.host->HostWidget() : nullptr);
    dialog.Execute();
    return ConsultationResult();
  });
  TWinDlgCespAcq::OpenAssetCard = [](int mode, TMemDataSet& rows) { return OpenAssetCardOnRows(mode, rows); };
}

}  // namespace crv
