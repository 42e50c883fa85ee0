/*
 * Maps the invoicing procedures to window factories, and the two print-model designers to actions
 * that run at once on the host. Some procedures share a window class and differ only in the number
 * given to its constructor.
 */
#include "shell/startup/invoicing_registration.h"

#include "invoicing/windows/doc_design.h"
#include "invoicing/windows/fee_invoices_window.h"
#include "invoicing/windows/fee_issue_window.h"
#include "invoicing/windows/fee_parameters_window.h"
#include "invoicing/windows/fee_tariff_window.h"
#include "invoicing/windows/goods_movements_window.h"
#include "invoicing/windows/memo_cards_window.h"
#include "invoicing/windows/product_windows.h"
#include "shell/mainform/procedure_registry.h"

namespace crv {

namespace {

// The designer lives only for this call, so its work must be finished when Execute returns.
void RunDesigner(ProcedureHost& host, const QString& fieldList) {
  TDocDesign designer(host.HostWidget());
  designer.Execute(fieldList, 0, 0);
}

}  // namespace

void RegisterInvoicingWindows() {
  RegisterProcedureWindow(kProductCategoriesProcedure, [] { return new TWinCATMAG(); });
  RegisterProcedureWindow(kProductsProcedure, [] { return new TWinPRODOTTI(); });
  // One class serves purchases (2), sales (1) and invoice issue (3). The numbers do not follow the
  // order of the lines, so keep each with its procedure.
  RegisterProcedureWindow(kGoodsPurchasesProcedure, [] { return new TWinRIGMAG(2); });
  RegisterProcedureWindow(kGoodsSalesProcedure, [] { return new TWinRIGMAG(1); });
  RegisterProcedureWindow(kInvoiceIssueProcedure, [] { return new TWinRIGMAG(3); });
  RegisterProcedureWindow(kFeeTariffProcedure, [] { return new TWinPARCTAR(); });
  RegisterProcedureWindow(kFeeParametersProcedure, [] { return new TWinPARCPAR(); });
  RegisterProcedureWindow(kMemoCardsProcedure, [] { return new TWinPARCMOV(); });
  // Here too the number selects the document: 1 for pro-forma, 2 for final invoices.
  RegisterProcedureWindow(kProformaProcedure, [] { return new TWinPARCFAT(1); });
  RegisterProcedureWindow(kFinalFeeInvoiceProcedure, [] { return new TWinPARCFAT(2); });
  RegisterProcedureWindow(kFeeIssueProcedure, [] { return new TWinPARCAUTO(); });
  RegisterProcedureAction(354, [](ProcedureHost& host) { RunDesigner(host, QStringLiteral("Fatture.txt")); });
  RegisterProcedureAction(404, [](ProcedureHost& host) { RunDesigner(host, QStringLiteral("Label.txt")); });
}

}  // namespace crv
