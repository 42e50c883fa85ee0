#include "shell/startup/accounts_registration.h"

#include "ledger/engine/data_corvela.h"
#include "ledger/windows/accounts_window.h"
#include "ledger/windows/balances_window.h"
#include "ledger/windows/ledgers_window.h"
#include "ledger/windows/payment_types_window.h"
#include "ledger/windows/sub_accounts_window.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterAccountsWindows(TDataCorvela& module) {
  RegisterProcedureWindow(kLedgersProcedure, [] { return new TWinMASTRI(); });
  RegisterProcedureWindow(kAccountsProcedure, [] { return new TWinCONTI(); });
  RegisterProcedureWindow(kSubAccountsProcedure, [] { return new TWinSOTTOC(); });
  RegisterProcedureWindow(kPaymentTypesProcedure, [] { return new TWinTabPaga(); });
  module.CloseBalancesWindowTable = [] { return CloseBalancesWindowTable(); };
}

}  // namespace crv
