/*
 * Registers factories for the ledger, account, counterparty and payment type windows under their
 * procedure numbers. It also gives the posting module a callback into the balances window, so that
 * the module needs no knowledge of that window.
 */
#include "shell/startup/accounts_registration.h"

#include "data/data_control.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/windows/accounts_window.h"
#include "ledger/windows/balances_window.h"
#include "ledger/windows/common_counterparties_window.h"
#include "ledger/windows/customers_window.h"
#include "ledger/windows/ledgers_window.h"
#include "ledger/windows/payment_types_window.h"
#include "ledger/windows/sub_accounts_window.h"
#include "ledger/windows/suppliers_window.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

void RegisterAccountsWindows(TDataCorvela& module) {
  RegisterProcedureWindow(kLedgersProcedure, [] { return new TWinMASTRI(); });
  RegisterProcedureWindow(kAccountsProcedure, [] { return new TWinCONTI(); });
  RegisterProcedureWindow(kSubAccountsProcedure, [] { return new TWinSOTTOC(); });
  RegisterProcedureWindow(kCustomersProcedure, [] { return new TWinCLIENTI(); });
  RegisterProcedureWindow(kSuppliersProcedure, [] { return new TWinFORNITO(); });
  // DataControl is read when the window is opened, not here, so it must exist by then but not yet
  // at registration.
  RegisterProcedureWindow(kCommonCounterpartiesProcedure, [] { return new TWinANACOM(&DataControl->DBGlobal); });
  RegisterProcedureWindow(kPaymentTypesProcedure, [] { return new TWinTabPaga(); });
  // The callback's result is passed on to the module unchanged.
  module.CloseBalancesWindowTable = [] { return CloseBalancesWindowTable(); };
}

}  // namespace crv
